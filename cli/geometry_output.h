// Cells written out for GIS programs: one code a line, an RFC 7946 GeoJSON FeatureCollection of
// polygons, or CSV with a code and a WKT polygon a line.
#pragma once

#include "core/mesh_levels.h"
#include "core/text.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::cli {

class ByteSink;

enum class GeometryFormat { Codes, Geojson, Wkt };

// The longitude/latitude systems a GeoJSON file may name in its crs member for GDAL and QGIS.
// Every one of them takes the cells' corners as they are (their differences lie far below a
// 1/8 cell), so the choice changes the member and never a coordinate.
enum class GeojsonCrs { Crs84, Epsg4326, Epsg6668, Epsg4612 };

// "codes", "geojson", "wkt".
std::optional<GeometryFormat> geometryFormatNamed(std::string_view name);
// "EPSG:6668", "EPSG:4326", "EPSG:4612", "CRS84", in any case.
std::optional<GeojsonCrs> geojsonCrsNamed(std::string_view name);
// "urn:ogc:def:crs:EPSG::6668", "urn:ogc:def:crs:OGC:1.3:CRS84": the names GDAL writes and reads.
std::string_view crsUrn(GeojsonCrs crs);

// A GeoJSON FeatureCollection written into a text a feature at a time, the frame here and the
// members by the caller; the text may be written out and cleared between features.
//   {"type":"FeatureCollection","features":[
//   {"type":"Feature","properties":{"code":"53394611"},"geometry":{"type":"Polygon","coordinates":[…]}},
//   {"type":"Feature",…}
//   ]}
// An empty collection is "[]}" on the opening's line.
class FeatureCollectionText {
public:
    // Writes the opening, with the crs member when one is named.
    FeatureCollectionText(std::string& out, std::optional<GeojsonCrs> crs);
    FeatureCollectionText(const FeatureCollectionText&) = delete;
    FeatureCollectionText& operator=(const FeatureCollectionText&) = delete;

    enum class Geometry { Point, Polygon };
    // Which member a feature holds first: its properties, or (convert's points) its geometry.
    enum class Order { PropertiesFirst, GeometryFirst };

    // One feature: `properties()` appends the members of its properties (none for "{}"),
    // `coordinates()` its geometry's coordinates, brackets and all.
    template <typename Properties, typename Coordinates>
    void feature(Geometry geometry, Properties&& properties, Coordinates&& coordinates,
                 Order order = Order::PropertiesFirst)
    {
        const Frame& frame = frameOf(geometry, order);
        out_ += first_ ? std::string_view("\n") : std::string_view(",\n");
        first_ = false;
        out_ += frame.open;
        if (order == Order::PropertiesFirst)
            properties();
        else
            coordinates();
        out_ += frame.between;
        if (order == Order::PropertiesFirst)
            coordinates();
        else
            properties();
        out_ += std::string_view("}}");
    }
    // No feature yet.
    bool empty() const { return first_; }
    // Closes the collection and its line; call once, after the last feature.
    void finish();

private:
    // The frame's texts before the first member's contents and between the two; a few appends
    // a feature, since a cover may write millions of them.
    struct Frame {
        std::string_view open;
        std::string_view between;
    };
    static const Frame& frameOf(Geometry geometry, Order order);

    std::string& out_;
    bool first_ = true;
};

// The shortest decimal text that reads back as exactly this double (no exponent for the
// magnitudes of positions).
void appendShortest(std::string& out, double value);

// The cell's rectangle, counter-clockwise from the south-west corner and back to it, each corner
// the double nearest the exact one: "[[lon,lat],…]" for GeoJSON, "lon lat, …" for WKT.
void appendGeojsonRing(std::string& out, const grid::Cell& cell);
void appendWktPolygon(std::string& out, const grid::Cell& cell);

// A value that every cell carries beside its code: the feature it was covered for, or the code
// it is a relative of.
struct CellLabel {
    std::string name; // the GeoJSON property, and the CSV column between code and wkt
    // The codes format writes two CSV columns under these titles: the cell's code and the label,
    // or with labelFirst the label and the code ("code,parent": the code given, then its parent).
    std::array<std::string, 2> codesTitles;
    bool labelFirst = false;
};

struct CellLayout {
    std::optional<GeojsonCrs> crs; // GeoJSON: the crs member; none for RFC 7946's own
    std::optional<CellLabel> label;
};

// Writes cells as they come, in the chosen format, through a buffer. Also a sink for the runs
// of a cover.
//   codes    53394611                    a line per cell; with a label, CSV under a header
//   geojson  one FeatureCollection       properties code, level (and the label)
//   wkt      code,wkt                    CSV: 53394611,"POLYGON((…))"; a label's column before wkt
class CellWriter : public grid::RunSink {
public:
    CellWriter(ByteSink& sink, GeometryFormat format, const CellLayout& layout = {});
    CellWriter(const CellWriter&) = delete;
    CellWriter& operator=(const CellWriter&) = delete;

    void setLevel(grid::Level level) { level_ = level; }
    // The label of the cells that follow: its text for CSV (empty for none), and its JSON value.
    void setLabel(std::string_view text, std::string_view json);
    // One cell; `properties` are more GeoJSON members (`"count":3`) for the feature.
    void cell(const grid::Cell& cell, std::string_view properties = {});
    void run(std::int64_t row, std::int64_t column0, std::int64_t column1) override;
    // Closes the collection and writes what is left; call once at the end.
    void finish();

private:
    void flushIfFull();

    ByteSink& sink_;
    GeometryFormat format_;
    std::optional<CellLabel> label_;
    std::string labelText_;
    std::string labelJson_ = "null";
    grid::Level level_ = grid::Level::First;
    std::string buffer_;
    std::optional<FeatureCollectionText> collection_; // GeoJSON's frame, in buffer_
};

} // namespace mesh::cli
