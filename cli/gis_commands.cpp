// `meshcode cover`, `parent`, `children`, `neighbours`.
#include "cli/gis_commands.h"

#include "core/checked_area.h"
#include "core/geojson_areas.h"
#include "core/requests.h"
#include "core/grid_operations.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/io.h"
#include "core/fault.h"
#include "core/text.h"
#include "cli/row_messages.h"
#include "cli/text_codec.h"

#include <iterator>
#include <limits>
#include <memory>
#include <set>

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

// What to do about a file's fault where the model has a hint (a file in another coordinate
// system, to be transformed), and the command that does it; empty for the other faults.
constexpr std::string_view kReprojectExample = "ogr2ogr -t_srs EPSG:6668 out.geojson in.geojson";

std::string reprojectHint(Fault fault, Language lang)
{
    const std::string_view hint = faultHint(fault, lang);
    if (hint.empty())
        return {};
    return std::string(tr(lang, "。", "; ")) + std::string(hint) + std::string(tr(lang, "。例: ", ", e.g. ")) +
           std::string(kReprojectExample);
}

// The message for a box the model refuses, with the other reading of its numbers when that one
// passes: WEST,SOUTH,EAST,NORTH is the order of GeoJSON and of many GIS programs.
std::string boxMessage(const std::array<std::string, 4>& b, const Refusal& refusal, Language lang)
{
    const std::string given = b[0] + "," + b[1] + "," + b[2] + "," + b[3];
    const std::string other = b[1] + "," + b[0] + "," + b[3] + "," + b[2];
    // The order of the sides is the first thing to check whatever the fault.
    std::string message = "--bbox=" + given + ": " + refusal.describe(lang) +
                          (lang == Language::Japanese ? "。順序は 南,西,北,東 です" : "; the order is SOUTH,WEST,NORTH,EAST");
    if (refusal.swappedPasses)
        message += lang == Language::Japanese ? " (--bbox=" + other + " のことですか?)" : " (did you mean --bbox=" + other + "?)";
    return message;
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
    case Kind::String: appendJsonString(json, value.text); break;
    case Kind::Other: json = value.json; break; // an object or an array stays one
    }
    writer.setLabel(value.text, json);
}

// The key and the features' values that the output encoding writes with "?": each told once
// (exit status 1), as convert tells a record it cannot write, rather than changed in silence.
void tellUnwritableLabels(const std::string& key, const std::vector<grid::GeojsonValue>& labels, Encoding encoding,
                          Diagnostics& diagnostics)
{
    const std::unique_ptr<Encoder> encoder = Encoder::make(encoding);
    std::set<std::string_view> told;
    const auto tell = [&](std::string_view text) {
        if (const auto u = encoder->firstUnwritable(text); u && told.insert(text).second)
            diagnostics.problem(escapedInput(text), unwritableText(*u, encoding, diagnostics.language()));
    };
    tell(key);
    for (const grid::GeojsonValue& label : labels)
        tell(label.text);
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

std::string codeFaultText(const grid::CodeResult& r, std::string_view code, Language lang)
{
    std::string text = describeFault(r.where(), code, lang);
    if (r.fault == grid::Fault::TwofoldOdd)
        text += tr(lang, " (ウィンドウの行と列の形なら --twofold-form=row-column)",
                   " (for the windows' row-and-column form give --twofold-form=row-column)");
    if (r.fault == grid::Fault::TwofoldRowColumn)
        text += tr(lang, " (偶数の数字で書く標準の形なら --twofold-form=standard)",
                   " (for the standard's even-digit form give --twofold-form=standard)");
    return text;
}

std::optional<grid::Cell> cellOfCode(std::string_view given, grid::TwofoldForm form, Diagnostics& diagnostics)
{
    const std::string_view code = trimmed(given);
    const grid::CodeResult r = grid::readCode(code, {form});
    if (r.fault == grid::Fault::None)
        return r.cell;
    diagnostics.problem(escapedInput(code), codeFaultText(r, code, diagnostics.language()));
    return std::nullopt;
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
        if (const Refusal refusal = grid::checkBox(b[0], b[1], b[2], b[3])) {
            diagnostics.fatal(boxMessage(b, refusal, lang));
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
        if (areas.refusal) {
            diagnostics.fatal(o.geojson + ":" + numberText(areas.line),
                              areas.describe(lang) + reprojectHint(areas.refusal.fault.fault, lang));
            return;
        }
        if (const Refusal refusal = grid::checkPolygons(areas.polygons)) {
            diagnostics.fatal(o.geojson, refusal.describe(lang) + reprojectHint(refusal.fault.fault, lang));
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
    if (o.perFeature)
        tellUnwritableLabels(*o.perFeature, labels, o.outputEncoding, diagnostics);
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
            const grid::CodeResult r = grid::readCode(trimmed(given), {o.twofold});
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
            const std::optional<grid::Cell> found = cellOfCode(code, o.twofold, diagnostics);
            if (!found)
                continue;
            const grid::Cell& cell = *found;
            json.clear();
            appendJsonString(json, code);
            writer.setLabel(code, json);
            if (action == CommandLine::Action::Neighbours) {
                writer.setLevel(cell.level);
                (o.ring ? grid::ringOf(cell, o.distance, o.maxCells) : grid::neighboursWithin(cell, o.distance, o.maxCells))
                    .cover.forEach(writer);
                continue;
            }
            if (action == CommandLine::Action::Parent) {
                const grid::ParentRequest parent = grid::parentLevel(cell, o.level);
                if (parent.refusal) {
                    diagnostics.problem(escapedInput(code), parent.refusal.describe(lang));
                    continue;
                }
                writer.cell(grid::parentOf(cell, parent.level).cell);
                continue;
            }
            // children without --level is refused with the options.
            if (const Refusal refusal = grid::checkChildren(cell, *o.level)) {
                diagnostics.problem(escapedInput(code), refusal.describe(lang));
                continue;
            }
            for (const grid::Cell& c : grid::childrenOf(cell, *o.level))
                writer.cell(c);
        }
        writer.finish();
        sink->commit();
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
    }
}

} // namespace mesh::cli
