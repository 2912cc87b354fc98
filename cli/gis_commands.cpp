// `meshcode cover`, `parent`, `children`, `neighbours`.
#include "cli/gis_commands.h"

#include "core/geojson_areas.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/io.h"
#include "core/fault.h"
#include "core/text.h"
#include "cli/text_codec.h"

#include <memory>

namespace mesh::cli {

namespace {



std::string readAll(ByteSource& in)
{
    std::string all;
    std::string buf(1 << 16, '\0');
    for (std::size_t n; (n = in.read(buf.data(), buf.size())) != 0;)
        all.append(buf, 0, n);
    return all;
}

// The coarser level a cell's code continues: the third level lies in the second (its 5× and 2×
// cells are asked for by name).
std::optional<grid::Level> defaultParent(grid::Level level)
{
    switch (level) {
    case grid::Level::First: return std::nullopt;
    case grid::Level::Second: return grid::Level::First;
    case grid::Level::Fivefold:
    case grid::Level::Twofold:
    case grid::Level::Standard: return grid::Level::Second;
    case grid::Level::Half: return grid::Level::Standard;
    case grid::Level::Quarter: return grid::Level::Half;
    case grid::Level::Eighth: return grid::Level::Quarter;
    }
    return std::nullopt;
}

} // namespace

void runCover(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    const grid::Level level = *o.level;
    grid::CoverResult result;
    if (o.bbox) {
        const auto& b = *o.bbox;
        result = grid::coverBox(b[0], b[1], b[2], b[3], level, o.maxCells);
    } else {
        std::string text;
        try {
            text = readAll(*io.openInput(o.geojson));
        } catch (const IoError& e) {
            diagnostics.fatal(e.what());
            return;
        }
        const grid::GeojsonAreas areas = grid::readGeojsonAreas(text);
        if (!areas.error.empty()) {
            diagnostics.fatal(o.geojson + ":" + numberText(areas.line),
                              lang == Language::Japanese ? areas.errorJa : areas.error);
            return;
        }
        result = grid::coverPolygons(areas.polygons, level, o.maxCells);
    }
    if (result.fault == grid::Fault::TooManyCells) {
        diagnostics.fatal(lang == Language::Japanese
                        ? "区画が " + numberText(result.cover.count) + " 個あり、--max-cells=" + numberText(o.maxCells) +
                              " を超えます。範囲を狭めるか --max-cells を大きくしてください"
                        : "the area holds " + numberText(result.cover.count) + " cells, more than --max-cells=" +
                              numberText(o.maxCells) + "; give a smaller area or a larger --max-cells");
        return;
    }
    try {
        const std::unique_ptr<ByteSink> sink = io.openOutput(o.output);
        CellWriter writer(*sink, o.format);
        writer.setLevel(level);
        result.cover.forEach(writer);
        writer.finish();
        sink->commit();
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
        return;
    }
}

void runRelatives(CommandLine::Action action, const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    try {
        const std::unique_ptr<ByteSink> sink = io.openOutput(o.output);
        CellWriter writer(*sink, o.format);
        for (const std::string& given : o.codes) {
            const std::string_view code = trimmed(given);
            const grid::CodeResult r = grid::readCode(code);
            if (r.fault != grid::Fault::None) {
                diagnostics.problem(escapedInput(code), describeFault(r.where(), code, lang));
                continue;
            }
            const grid::Cell& cell = r.cell;
            if (action == CommandLine::Action::Neighbours) {
                for (const grid::Cell& n : grid::neighboursOf(cell))
                    writer.cell(n);
                continue;
            }
            const std::optional<grid::Level> level =
                action == CommandLine::Action::Parent && !o.level ? defaultParent(cell.level) : o.level;
            // A cell is its own parent at its own level, as in SQL: codes of mixed levels can be
            // brought to one level with one call.
            const bool fits = level && (action == CommandLine::Action::Parent
                                            ? *level == cell.level || grid::nests(*level, cell.level)
                                            : grid::nests(cell.level, *level));
            if (!fits) {
                const std::string what =
                    !level ? std::string(tr(lang, "第1次地域区画の上の区画はありません", "a first-level cell has no parent"))
                    : action == CommandLine::Action::Parent
                        ? std::string(tr(lang, "--level=", "--level=")) + std::string(grid::levelKey(*level)) +
                              std::string(tr(lang, " はこの区画を含む大きさではありません",
                                             " is not a level of cells that hold this one"))
                        : std::string(tr(lang, "--level=", "--level=")) + std::string(grid::levelKey(*level)) +
                              std::string(tr(lang, " はこの区画を分ける大きさではありません",
                                             " is not a level of cells that divide this one"));
                diagnostics.problem(escapedInput(code), what);
                continue;
            }
            if (action == CommandLine::Action::Parent)
                writer.cell(grid::parentOf(cell, *level).cell);
            else
                for (const grid::Cell& c : grid::childrenOf(cell, *level))
                    writer.cell(c);
        }
        writer.finish();
        sink->commit();
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
    }
}

} // namespace mesh::cli
