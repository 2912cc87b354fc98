// `meshcode distance`, `compact`, `uncompact`.
#include "cli/set_commands.h"

#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/gis_commands.h"
#include "cli/io.h"
#include "core/fault.h"
#include "core/dissolve.h"
#include "core/grid_operations.h"
#include "core/requests.h"
#include "core/text.h"

#include <memory>

namespace mesh::cli {

namespace {

// The cells of the codes given, or of standard input's lines; a code that is no cell is told
// and left out. Throws IoError.
std::vector<grid::Cell> cellsOf(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    // Standard input is read only when no code was given; the two sources are not merged.
    const std::vector<std::string> codes = o.codes.empty() ? codesFromStandardInput(io) : o.codes;
    std::vector<grid::Cell> cells;
    cells.reserve(codes.size());
    for (const std::string& given : codes)
        if (const std::optional<grid::Cell> cell = cellOfCode(given, o.twofold, diagnostics))
            cells.push_back(*cell);
    // May be shorter than the codes, or empty, and keeps their order and duplicates.
    return cells;
}

// Shared by compact and uncompact. An empty list still passes through finish and commit, so it
// gives a finished output without cells.
void writeCells(const GisOptions& o, ByteSink& sink, const std::vector<grid::Cell>& cells)
{
    CellLayout layout;
    layout.crs = o.crs;
    CellWriter writer(sink, o.format, layout);
    for (const grid::Cell& c : cells) {
        // Set anew for each cell because a compacted list can mix levels.
        writer.setLevel(c.level);
        writer.cell(c);
    }
    writer.finish();
    // Comes after finish, so that the writer's ending is part of what is committed.
    sink.commit();
}

} // namespace

// Reads o.codes[0] and o.codes[1] without a check, so the caller must have made sure of two codes.
// The early returns leave the sink uncommitted.
void runDistance(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    try {
        const std::unique_ptr<ByteSink> sink = io.openOutput(o.output);
        grid::Cell cells[2];
        for (std::size_t k = 0; k < 2; ++k) {
            const std::optional<grid::Cell> cell = cellOfCode(o.codes[k], o.twofold, diagnostics);
            if (!cell)
                return;
            cells[k] = *cell;
        }
        // A Refusal tests true when it holds a reason. It is reported under the second code, the
        // first one being the level to match.
        if (const Refusal refusal = grid::checkSameLevel(cells[0], cells[1])) {
            diagnostics.problem(escapedInput(trimmed(o.codes[1])), refusal.describe(lang));
            return;
        }
        const grid::DistanceResult d = grid::distanceBetween(cells[0], cells[1]);
        // The cast relies on a step count that is not negative; -1 would print as
        // 18446744073709551615.
        sink->write(numberText(static_cast<std::uint64_t>(d.steps)) + "\n");
        sink->commit();
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
    }
}

// Codes that are no cell are reported and skipped, and the remaining ones are still compacted and
// written.
void runCompact(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    try {
        const std::unique_ptr<ByteSink> sink = io.openOutput(o.output);
        const std::vector<grid::Cell> cells = cellsOf(o, diagnostics, io);
        // Cells read from codes lie in the area, the only fault compact has.
        writeCells(o, *sink, grid::compact(cells).cells);
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
    }
}

void runUncompact(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    // Dereferenced unchecked: the caller must have set a level.
    const grid::Level level = *o.level;
    try {
        const std::unique_ptr<ByteSink> sink = io.openOutput(o.output);
        std::vector<grid::Cell> cells = cellsOf(o, diagnostics, io);
        // A cell finer than the level, or a 5x cell asked for 2x cells, is told by its code.
        std::erase_if(cells, [&](const grid::Cell& c) {
            // A cell already at the level stays as it is and needs no check for children.
            if (c.level == level)
                return false;
            const Refusal refusal = grid::checkChildren(c, level);
            if (!refusal)
                return false;
            // Named by the code computed from the cell, because cellsOf does not keep the text
            // that was typed. The predicate runs once per cell, so each refusal is told once.
            diagnostics.problem(grid::codeOf(c), refusal.describe(lang));
            return true;
        });
        // By now each cell is at the level or can be divided into it, which leaves the cell limit
        // as the fault to test for.
        const grid::CellsResult r = grid::uncompact(cells, level, o.maxCells);
        if (r.fault == grid::Fault::TooManyCells) {
            diagnostics.fatal(lang == Language::Japanese
                                  ? "区画が --max-cells=" + numberText(o.maxCells) + " を超えます"
                                  : "the codes hold more than --max-cells=" + numberText(o.maxCells) + " cells");
            return;
        }
        writeCells(o, *sink, r.cells);
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
    }
}

namespace {

// [lon,lat] pairs of a ring (GeoJSON) or "lon lat" ones (WKT), closed as the model closes it.
void appendRing(std::string& out, const grid::CornerRing& ring, bool geojson)
{
    // Longitude comes first in both notations: a corner at latitude 35.25 and longitude 139.5
    // becomes [139.5,35.25] in GeoJSON and 139.5 35.25 in WKT.
    out += geojson ? '[' : '(';
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (i != 0)
            out += geojson ? "," : ", ";
        const grid::Point p = grid::pointOfCorner(ring[i]);
        if (geojson)
            out += '[';
        appendShortest(out, p.longitude);
        out += geojson ? ',' : ' ';
        appendShortest(out, p.latitude);
        if (geojson)
            out += ']';
    }
    out += geojson ? ']' : ')';
}

} // namespace

void runDissolve(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    try {
        const std::unique_ptr<ByteSink> sink = io.openOutput(o.output);
        // The limit applies to the cells after splitting to the finest level given, so a few
        // coarse codes beside one fine code can exceed it.
        const grid::DissolveResult r = grid::dissolve(cellsOf(o, diagnostics, io), o.maxCells);
        if (r.fault == grid::Fault::TooManyCells) {
            diagnostics.fatal(lang == Language::Japanese
                                  ? "最も細かい区画に分けると --max-cells=" + numberText(o.maxCells) + " を超えます"
                                  : "split to the finest cells given, the codes hold more than --max-cells=" +
                                        numberText(o.maxCells) + " cells");
            return;
        }
        const bool geojson = o.format == GeometryFormat::Geojson;
        std::string out;
        // Appends to out, the same buffer the rings go to, so out is declared first and outlives
        // it.
        std::optional<FeatureCollectionText> collection;
        if (geojson)
            collection.emplace(out, o.crs);
        else
            out += "polygon,wkt\n"; // a second column makes the file CSV to GDAL
        for (std::size_t k = 0; k < r.polygons.size(); ++k) {
            const grid::OutlinePolygon& p = r.polygons[k];
            // Joins the rings of one polygon; the brackets around them are left to the two callers
            // because they differ by format.
            const auto rings = [&] {
                for (std::size_t i = 0; i < p.rings.size(); ++i) {
                    if (i != 0)
                        out += geojson ? "," : ", ";
                    appendRing(out, p.rings[i], geojson);
                }
            };
            if (geojson) {
                collection->feature(FeatureCollectionText::Geometry::Polygon, [] {}, [&] {
                    out += '[';
                    rings();
                    out += ']';
                });
            } else {
                // Polygons are numbered from 1. The WKT is quoted because its commas would
                // otherwise split the CSV column.
                out.append(numberText(k + 1)).append(",\"POLYGON(");
                rings();
                out += ")\"\n";
            }
            // Passes the text on once it reaches 65536 bytes, between polygons, so memory for it
            // stays near that size plus one polygon.
            if (out.size() >= (1 << 16)) {
                sink->write(out);
                out.clear();
            }
        }
        // Must precede the last write, which carries the collection's ending along with the text
        // still in the buffer.
        if (collection)
            collection->finish();
        sink->write(out);
        sink->commit();
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
    }
}

} // namespace mesh::cli
