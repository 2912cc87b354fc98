// Cells written out for GIS programs: one code a line, an RFC 7946 GeoJSON FeatureCollection of
// polygons, or a WKT polygon a line.
#pragma once

#include "core/mesh_levels.h"

#include <optional>
#include <string>
#include <string_view>

namespace mesh::cli {

class ByteSink;

enum class GeometryFormat { Codes, Geojson, Wkt };

// The column title of a level's codes, as convert writes the titles of the window's six.
std::string_view levelTitle(grid::Level level);

// "codes", "geojson", "wkt".
std::optional<GeometryFormat> geometryFormatNamed(std::string_view name);

// The shortest decimal text that reads back as exactly this double (no exponent for the
// magnitudes of positions).
void appendShortest(std::string& out, double value);

// The contents of a JSON string for a UTF-8 text (without the quotes): quotes, backslashes and
// control characters escaped.
void appendJsonContent(std::string& out, std::string_view text);

// The cell's rectangle, counter-clockwise from the south-west corner and back to it, each corner
// the double nearest the exact one: "[[lon,lat],…]" for GeoJSON, "lon lat, …" for WKT.
void appendGeojsonRing(std::string& out, const grid::Cell& cell);
void appendWktPolygon(std::string& out, const grid::Cell& cell);

// Writes cells as they come, in the chosen format, through a buffer. Also a sink for the runs
// of a cover.
class CellWriter : public grid::RunSink {
public:
    CellWriter(ByteSink& sink, GeometryFormat format);
    CellWriter(const CellWriter&) = delete;
    CellWriter& operator=(const CellWriter&) = delete;

    void setLevel(grid::Level level) { level_ = level; }
    // One cell; `properties` are more GeoJSON members (`"count":3`) for the feature.
    void cell(const grid::Cell& cell, std::string_view properties = {});
    void run(std::int64_t row, std::int64_t column0, std::int64_t column1) override;
    // Closes the collection and writes what is left; call once at the end.
    void finish();

private:
    void flushIfFull();

    ByteSink& sink_;
    GeometryFormat format_;
    grid::Level level_ = grid::Level::First;
    std::string buffer_;
    bool first_ = true;
};

} // namespace mesh::cli
