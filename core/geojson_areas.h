// The areas of a GeoJSON text (RFC 7946): its Polygons and MultiPolygons, feature by feature,
// with every coordinate kept as the exact value of the number written there.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::grid {

// Whether a text is a number as JSON writes it, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, and
// so can stand in JSON as it is.
bool isJsonNumber(std::string_view text);
// Whether such a number keeps its value in the readers of GeoJSON, which take a number as a
// 64-bit integer or a double (GDAL, browsers, most JSON libraries): a whole number within 64 bits,
// or one whose nearest double writes back, shortest, as the same value ("0.1", "1e5"). Not
// "12345678901234567890123" (every such id would read as one double) nor "1e400" (infinite).
bool keepsJsonNumber(std::string_view text);

// A member's value as the file writes it: a feature's id or one of its properties.
struct GeojsonValue {
    enum class Kind : std::uint8_t { Missing, Null, Boolean, Number, String, Other };
    Kind kind = Kind::Missing;
    // A string's characters with its escapes decoded; a number (in JSON's form) or a boolean as
    // written; the JSON text of an object or an array. A number the reader took but JSON does
    // not ("01", "1."), or one that readers would not keep (keepsJsonNumber), is a String of its
    // text.
    std::string text;
    // Of an object or an array: the same value as compact JSON, which a GeoJSON property writes
    // as it stands (no blanks between tokens, each string escaped again, a number JSON does not
    // take or readers would not keep written as a string).
    std::string json;
};

// One Feature of the text (or the text itself when it is a bare geometry): its polygons are
// polygons[firstPolygon, endPolygon).
struct GeojsonFeature {
    std::size_t firstPolygon = 0;
    std::size_t endPolygon = 0;
    GeojsonValue key; // the value of the key asked for (Missing when none was asked)
};

struct GeojsonAreas {
    std::vector<Polygon> polygons;
    std::vector<GeojsonFeature> features; // in the order of the text
    // Fault::None when the text was read; otherwise what is wrong, the value quoted in its words
    // (a character expected, a geometry type, a crs name, a coordinate). faultHint says what to
    // do about a crs or a position that is no longitude and latitude: reproject the file.
    Refusal refusal;
    std::size_t line = 0; // where, from 1 (0 when the text was read)
    // NotDegrees: the two numbers of the position the coordinate lies in, as the file writes them.
    std::string positionLongitude, positionLatitude;

    // The refusal in one line; for a position beyond degrees with the position itself, and the
    // question whether it is latitude first when that order would pass. Empty when the text was
    // read.
    std::string describe(Language language) const;
};

// Accepted: a Polygon, a MultiPolygon, a GeometryCollection of them, a Feature with one of them
// (or a null geometry), or a FeatureCollection of such Features. A ring needs four positions or
// more; a position's numbers after the second (an altitude) are ignored. Any other geometry
// type is GeometryType; text that is not JSON is one of the Json faults, nesting deeper than
// 100 JsonDepth.
//
// Positions are [longitude, latitude] in degrees, as RFC 7946 has them, checked by the rule every
// surface applies (grid::checkCoordinate: east longitudes run on past 180° to the grid's 200° E,
// so -180° to 360°): a position beyond them is NotDegrees. A `crs` member (of the 2008 GeoJSON that
// GDAL still writes, on any object) may name CRS84 or EPSG 4326, 6668 or 4612, in the forms
// "urn:ogc:def:crs:EPSG::6668", "EPSG:6668", "urn:ogc:def:crs:OGC:1.3:CRS84" or
// "http://www.opengis.net/def/crs/EPSG/0/6668"; the positions are read as they are, longitude
// first, as GDAL writes them even for the EPSG codes whose axes are latitude first. A crs
// naming anything else is GeojsonCrs, a crs of another form GeojsonCrsForm; "crs": null is none.
//
// key: "id" is the Feature's id member (its property "id" when it has no id member); another
// key is the name of a property. Empty: no key is looked up.
GeojsonAreas readGeojsonAreas(std::string_view text, std::string_view key = {});

} // namespace mesh::grid
