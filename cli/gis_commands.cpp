// `meshcode cover`, `parent`, `children`, `neighbours`.
#include "cli/gis_commands.h"

#include "core/geojson_areas.h"
#include "core/grid_operations.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/io.h"
#include "core/fault.h"
#include "core/text.h"
#include "cli/text_codec.h"

#include <iterator>
#include <limits>
#include <memory>

namespace mesh::cli {

namespace {

// The whole input, or none when it is longer than `limit` bytes (the reading stops there).
// Throws IoError.
std::optional<std::string> readAll(ByteSource& in, std::uint64_t limit)
{
    std::string all;
    std::string buf(1 << 16, '\0');
    for (std::size_t n; (n = in.read(buf.data(), buf.size())) != 0;) {
        if (all.size() + n > limit)
            return std::nullopt;
        all.append(buf, 0, n);
    }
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

// A box's count is exact; a polygon's cover stops counting once past the limit.
std::string tooManyCells(Language lang, std::uint64_t count, std::uint64_t maxCells, bool exact)
{
    if (!exact)
        return lang == Language::Japanese
                   ? "区画が --max-cells=" + numberText(maxCells) +
                         " を超えます。範囲を狭めるか --max-cells を大きくしてください"
                   : "the area holds more than --max-cells=" + numberText(maxCells) +
                         " cells; give a smaller area or a larger --max-cells";
    return lang == Language::Japanese
               ? "区画が " + numberText(count) + " 個あり、--max-cells=" + numberText(maxCells) +
                     " を超えます。範囲を狭めるか --max-cells を大きくしてください"
               : "the area holds " + numberText(count) + " cells, more than --max-cells=" + numberText(maxCells) +
                     "; give a smaller area or a larger --max-cells";
}

constexpr std::string_view kReprojectJa = "経度・緯度 (度) に変換してください。例: ogr2ogr -t_srs EPSG:6668 out.geojson in.geojson";
constexpr std::string_view kReprojectEn =
    "reproject it to longitude and latitude in degrees, e.g. ogr2ogr -t_srs EPSG:6668 out.geojson in.geojson";

// Whether the box overlaps the coded area by more than zero: a first-level cell overlaps it.
bool overlapsArea(const exact::Decimal& south, const exact::Decimal& west, const exact::Decimal& north,
                  const exact::Decimal& east)
{
    return grid::coverBox(south, west, north, east, grid::Level::First, std::numeric_limits<std::uint64_t>::max())
               .cover.count > 0;
}

// What makes four numbers no box of SOUTH,WEST,NORTH,EAST that has cells; empty when nothing
// does. A box of no area inside the area is left to cover as it is.
std::string boxFault(const std::array<std::string, 4>& text, Language lang)
{
    std::array<exact::Decimal, 4> v;
    for (std::size_t k = 0; k < 4; ++k)
        v[k] = *exact::readDecimal(text[k]); // the option read them
    const auto within = [](const exact::Decimal& x, std::int64_t low, std::int64_t high) {
        return compare(x, exact::Decimal{exact::Int(low), 0}) >= 0 && compare(x, exact::Decimal{exact::Int(high), 0}) <= 0;
    };
    const auto& [south, west, north, east] = v;
    for (const std::size_t k : {0, 2})
        if (!within(v[k], -90, 90))
            return lang == Language::Japanese ? "緯度 " + text[k] + " が ±90 を超えています"
                                              : "the latitude " + text[k] + " is beyond ±90";
    // East longitudes run past 180 to the grid's 200° E; 0 to 360 and -180 to 180 are both in use.
    for (const std::size_t k : {1, 3})
        if (!within(v[k], -180, 360))
            return lang == Language::Japanese ? "経度 " + text[k] + " が -180〜360 の外です"
                                              : "the longitude " + text[k] + " is not between -180 and 360";
    if (compare(south, north) > 0)
        return lang == Language::Japanese ? "南 " + text[0] + " が北 " + text[2] + " より北にあります"
                                          : "the south " + text[0] + " lies north of the north " + text[2];
    if (compare(west, east) > 0)
        return lang == Language::Japanese ? "西 " + text[1] + " が東 " + text[3] + " より東にあります"
                                          : "the west " + text[1] + " lies east of the east " + text[3];
    if (compare(south, north) < 0 && compare(west, east) < 0 && !overlapsArea(south, west, north, east))
        return lang == Language::Japanese
                   ? "範囲がすべてコードのある区域 (北緯6°40′〜66°40′・東経110°〜200°) の外です"
                   : "the box lies wholly outside the area that has codes (6°40′–66°40′ N, 110°–200° E)";
    return {};
}

// The message for a box that is no box of cells, with the other reading of its numbers when
// that one is: WEST,SOUTH,EAST,NORTH is the order of GeoJSON and of many GIS programs.
std::string boxMessage(const std::array<std::string, 4>& b, const std::string& fault, Language lang)
{
    const std::string given = b[0] + "," + b[1] + "," + b[2] + "," + b[3];
    const std::array<std::string, 4> swapped = {b[1], b[0], b[3], b[2]};
    const bool suggest = boxFault(swapped, lang).empty();
    const std::string other = swapped[0] + "," + swapped[1] + "," + swapped[2] + "," + swapped[3];
    if (lang == Language::Japanese)
        return "--bbox=" + given + ": " + fault + "。順序は 南,西,北,東 です" +
               (suggest ? " (--bbox=" + other + " のことですか?)" : "");
    return "--bbox=" + given + ": " + fault + "; the order is SOUTH,WEST,NORTH,EAST" +
           (suggest ? " (did you mean --bbox=" + other + "?)" : "");
}

// Whether the positions of the areas, taken together, lie wholly outside the coded area: their
// bounding box (when it has an area) overlaps none of it.
bool whollyOutside(const std::vector<grid::Polygon>& polygons)
{
    const grid::DecimalPoint* first = nullptr;
    exact::Decimal south, west, north, east;
    for (const grid::Polygon& p : polygons)
        for (const grid::Ring& ring : p)
            for (const grid::DecimalPoint& pt : ring) {
                if (!first) {
                    first = &pt;
                    south = north = pt.latitude;
                    west = east = pt.longitude;
                    continue;
                }
                if (compare(pt.latitude, south) < 0)
                    south = pt.latitude;
                if (compare(pt.latitude, north) > 0)
                    north = pt.latitude;
                if (compare(pt.longitude, west) < 0)
                    west = pt.longitude;
                if (compare(pt.longitude, east) > 0)
                    east = pt.longitude;
            }
    return first && compare(south, north) < 0 && compare(west, east) < 0 && !overlapsArea(south, west, north, east);
}

// The label of a feature's cells: KEY's value, under a name that keeps clear of the columns
// every cell has.
CellLabel featureLabel(const std::string& key)
{
    const std::string name = key == "code" || key == "level" || key == "wkt" ? "feature_" + key : key;
    return {name, {"code", name}, false};
}

void setFeatureLabel(CellWriter& writer, const grid::GeojsonValue& value)
{
    using Kind = grid::GeojsonValue::Kind;
    std::string json;
    switch (value.kind) {
    case Kind::Missing:
    case Kind::Null: json = "null"; break;
    case Kind::Boolean:
    case Kind::Number: json = value.text; break;
    case Kind::String:
    case Kind::Other: appendJsonString(json, value.text); break;
    }
    writer.setLabel(value.text, json);
}

} // namespace

namespace {

// Longer than any code with its extension, and than the 40 bytes a message quotes.
constexpr std::size_t kLongestCode = 256;
constexpr std::size_t kCodeBlock = 1 << 16;

} // namespace

CodeLines::CodeLines(ByteSource& source, std::function<void()> idle) : source_(source), idle_(std::move(idle)) {}

bool CodeLines::fill()
{
    if (short_ && idle_)
        idle_();
    buf_.resize(kCodeBlock);
    const std::size_t n = source_.read(buf_.data(), buf_.size());
    buf_.resize(n);
    short_ = n < kCodeBlock;
    at_ = 0;
    eof_ = n == 0;
    if (!started_ && !eof_) {
        // A byte order mark cut between two reads is seen whole: one more read joins it.
        while (buf_.size() < kUtf8Bom.size()) {
            std::string more(kCodeBlock, '\0');
            const std::size_t m = source_.read(more.data(), more.size());
            if (m == 0)
                break;
            buf_.append(more, 0, m);
        }
        started_ = true;
        if (std::string_view(buf_).starts_with(kUtf8Bom))
            at_ = kUtf8Bom.size();
    }
    return !eof_;
}

bool CodeLines::next(std::string_view& code)
{
    // Spaces, tabs and line ends around a code; any other control character is part of it, and
    // no digit.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (;;) {
        line_.clear();
        bool ended = false;
        while (!ended) {
            if (at_ == buf_.size() && (eof_ || !fill()))
                break;
            const std::string_view rest = std::string_view(buf_).substr(at_);
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (line_.size() < kLongestCode)
                line_.append(piece.substr(0, kLongestCode - line_.size()));
            ended = end != std::string_view::npos;
            at_ += ended ? end + 1 : rest.size();
        }
        if (!ended && line_.empty())
            return false;
        std::string_view c = line_;
        while (!c.empty() && blank(c.front()))
            c.remove_prefix(1);
        while (!c.empty() && blank(c.back()))
            c.remove_suffix(1);
        if (!c.empty()) {
            code = c;
            return true;
        }
        if (!ended)
            return false;
    }
}

std::vector<std::string> codesFromStandardInput(Io& io)
{
    const std::unique_ptr<ByteSource> in = io.openInput("-");
    CodeLines lines(*in);
    std::vector<std::string> codes;
    for (std::string_view code; lines.next(code);)
        codes.emplace_back(code);
    return codes;
}

namespace {

// The output, or none when it cannot be opened, which is reported.
std::unique_ptr<ByteSink> openOutput(Io& io, const std::string& path, Diagnostics& diagnostics)
{
    try {
        return io.openOutput(path);
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
        return nullptr;
    }
}

} // namespace

void runCover(const GisOptions& o, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    // The output first: one that cannot be written is told before the work, not after it.
    const std::unique_ptr<ByteSink> sink = openOutput(io, o.output, diagnostics);
    if (!sink)
        return;
    const grid::Level level = *o.level;
    // One cover, or with --per-feature one for each feature with its label.
    std::vector<grid::Cover> covers;
    std::vector<grid::GeojsonValue> labels;
    std::uint64_t total = 0;
    if (o.bbox) {
        const auto& b = *o.bbox;
        if (const std::string fault = boxFault(b, lang); !fault.empty()) {
            diagnostics.fatal(boxMessage(b, fault, lang));
            return;
        }
        grid::CoverResult result = grid::coverBox(b[0], b[1], b[2], b[3], level, o.maxCells, o.mode);
        total = result.cover.count;
        covers.push_back(std::move(result.cover));
    } else {
        std::optional<std::string> text;
        try {
            text = readAll(*io.openInput(o.geojson), o.maxGeojson);
        } catch (const IoError& e) {
            diagnostics.fatal(e.what());
            return;
        }
        if (!text) {
            diagnostics.fatal(o.geojson,
                              std::string(tr(lang, "ファイルが ", "the file is longer than ")) + numberText(o.maxGeojson) +
                                  std::string(tr(lang, " バイトを超えます。上限は --max-geojson で上げられます",
                                                 " bytes; --max-geojson raises the limit")));
            return;
        }
        // A byte order mark (some Windows programs write one) is no part of the JSON text.
        std::string_view json = *text;
        if (json.starts_with(kUtf8Bom))
            json.remove_prefix(kUtf8Bom.size());
        grid::GeojsonAreas areas = grid::readGeojsonAreas(json, o.perFeature.value_or(std::string()));
        if (!areas.error.empty()) {
            std::string message = lang == Language::Japanese ? areas.errorJa : areas.error;
            if (areas.notDegrees)
                message += std::string(tr(lang, "。", "; ")) + std::string(tr(lang, kReprojectJa, kReprojectEn));
            diagnostics.fatal(o.geojson + ":" + numberText(areas.line), message);
            return;
        }
        if (whollyOutside(areas.polygons)) {
            diagnostics.fatal(o.geojson, std::string(tr(lang,
                                                        "範囲がすべてコードのある区域 (北緯6°40′〜66°40′・東経110°〜"
                                                        "200°) の外です。位置は [経度, 緯度] の順です。別の座標系なら",
                                                        "the area lies wholly outside the area that has codes (6°40′–66°40′ "
                                                        "N, 110°–200° E); positions are [longitude, latitude]; if the file "
                                                        "is in another coordinate system, ")) +
                                             std::string(tr(lang, kReprojectJa, kReprojectEn)));
            return;
        }
        if (!o.perFeature) {
            grid::CoverResult result = grid::coverPolygons(areas.polygons, level, o.maxCells, {}, o.mode);
            total = result.cover.count;
            covers.push_back(std::move(result.cover));
        } else {
            for (grid::GeojsonFeature& f : areas.features) {
                std::vector<grid::Polygon> polygons(
                    std::make_move_iterator(areas.polygons.begin() + static_cast<std::ptrdiff_t>(f.firstPolygon)),
                    std::make_move_iterator(areas.polygons.begin() + static_cast<std::ptrdiff_t>(f.endPolygon)));
                // Past the limit only the count goes on, to be told.
                grid::CoverResult result =
                    grid::coverPolygons(polygons, level, total > o.maxCells ? 0 : o.maxCells - total, {}, o.mode);
                total += result.cover.count;
                covers.push_back(std::move(result.cover));
                labels.push_back(std::move(f.key));
            }
        }
    }
    if (total > o.maxCells) {
        diagnostics.fatal(tooManyCells(lang, total, o.maxCells, o.bbox.has_value()));
        return;
    }
    CellLayout layout;
    layout.crs = o.crs;
    if (o.perFeature)
        layout.label = featureLabel(*o.perFeature);
    try {
        CellWriter writer(*sink, o.format, layout);
        writer.setLevel(level);
        for (std::size_t i = 0; i < covers.size(); ++i) {
            if (o.perFeature)
                setFeatureLabel(writer, labels[i]);
            covers[i].forEach(writer);
        }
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
    // The output first: one that cannot be written is told before the work, not after it.
    const std::unique_ptr<ByteSink> sink = openOutput(io, o.output, diagnostics);
    if (!sink)
        return;
    std::vector<std::string> codes = o.codes;
    const bool fromInput = codes.empty();
    if (fromInput) {
        try {
            codes = codesFromStandardInput(io);
        } catch (const IoError& e) {
            diagnostics.fatal(e.what());
            return;
        }
    }
    // Before anything is written: a distance that would bury the output under one code's cells.
    const auto steps = static_cast<std::uint64_t>(o.distance);
    if (action == CommandLine::Action::Neighbours && 4 * steps * (steps + 1) > o.maxCells) {
        for (const std::string& given : codes) {
            const grid::CodeResult r = grid::readCode(trimmed(given));
            if (r.fault != grid::Fault::None)
                continue;
            const std::uint64_t count = o.ring ? grid::ringOf(r.cell, o.distance, 0).cover.count
                                               : grid::neighboursWithin(r.cell, o.distance, 0).cover.count;
            if (count > o.maxCells) {
                diagnostics.fatal(escapedInput(trimmed(given)),
                                  lang == Language::Japanese
                                      ? "--distance=" + numberText(steps) + " の区画が " + numberText(count) +
                                            " 個あり、--max-cells=" + numberText(o.maxCells) + " を超えます"
                                      : "--distance=" + numberText(steps) + " reaches " + numberText(count) +
                                            " cells, more than --max-cells=" + numberText(o.maxCells));
                return;
            }
        }
    }
    // Several codes, or codes whose number is not known in advance, keep each result beside the
    // code it came from.
    CellLayout layout;
    layout.crs = o.crs;
    if (fromInput || codes.size() >= 2) {
        switch (action) {
        case CommandLine::Action::Parent: layout.label = CellLabel{"parent_of", {"code", "parent"}, true}; break;
        case CommandLine::Action::Children: layout.label = CellLabel{"child_of", {"code", "child"}, true}; break;
        default: layout.label = CellLabel{"neighbour_of", {"code", "neighbour"}, true}; break;
        }
    }
    try {
        CellWriter writer(*sink, o.format, layout);
        std::string json;
        for (const std::string& given : codes) {
            const std::string_view code = trimmed(given);
            const grid::CodeResult r = grid::readCode(code);
            if (r.fault != grid::Fault::None) {
                diagnostics.problem(escapedInput(code), describeFault(r.where(), code, lang));
                continue;
            }
            const grid::Cell& cell = r.cell;
            json.clear();
            appendJsonString(json, code);
            writer.setLabel(code, json);
            if (action == CommandLine::Action::Neighbours) {
                writer.setLevel(cell.level);
                (o.ring ? grid::ringOf(cell, o.distance, o.maxCells) : grid::neighboursWithin(cell, o.distance, o.maxCells))
                    .cover.forEach(writer);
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
