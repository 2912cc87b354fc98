// The areas of a GeoJSON text (RFC 7946): its Polygons and MultiPolygons, feature by feature,
// with every coordinate kept as the exact value of the number written there.
#pragma once

#include "core/mesh_levels.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::grid {

// Whether a text is a number as JSON writes it, -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, and
// so can stand in JSON as it is.
bool isJsonNumber(std::string_view text);

// A member's value as the file writes it: a feature's id or one of its properties.
struct GeojsonValue {
    enum class Kind : std::uint8_t { Missing, Null, Boolean, Number, String, Other };
    Kind kind = Kind::Missing;
    // A string's characters with its escapes decoded; a number (in JSON's form) or a boolean as
    // written; the JSON text of an object or an array. A number the reader took but JSON does
    // not ("01", "1.") is a String of its text.
    std::string text;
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
    std::string error;     // empty when the text was read; otherwise what is wrong, in English
    std::string errorJa;   // the same in Japanese
    std::size_t line = 0;  // where, from 1 (0 when the fault has no place)
    // The error is that the coordinates are not longitude and latitude in degrees: a crs member
    // that names another system, or a position beyond them. Reprojecting the file mends it.
    bool notDegrees = false;
};

// Accepted: a Polygon, a MultiPolygon, a GeometryCollection of them, a Feature with one of them
// (or a null geometry), or a FeatureCollection of such Features. A ring needs four positions or
// more; a position's numbers after the second (an altitude) are ignored. Any other geometry
// type is an error, as is text that is not JSON. Nesting deeper than 100 is refused.
//
// Positions are [longitude, latitude] in degrees, as RFC 7946 has them, checked by the rule every
// surface applies (grid::checkCoordinate: east longitudes run on past 180° to the grid's 200° E,
// so -180° to 360°): a position beyond them is an error (notDegrees) in the model's words. A `crs` member (of the 2008 GeoJSON that
// GDAL still writes, on any object) may name CRS84 or EPSG 4326, 6668 or 4612, in the forms
// "urn:ogc:def:crs:EPSG::6668", "EPSG:6668", "urn:ogc:def:crs:OGC:1.3:CRS84" or
// "http://www.opengis.net/def/crs/EPSG/0/6668"; the positions are read as they are, longitude
// first, as GDAL writes them even for the EPSG codes whose axes are latitude first. A crs
// naming anything else is an error (notDegrees); "crs": null is none.
//
// key: "id" is the Feature's id member (its property "id" when it has no id member); another
// key is the name of a property. Empty: no key is looked up.
GeojsonAreas readGeojsonAreas(std::string_view text, std::string_view key = {});

} // namespace mesh::grid
