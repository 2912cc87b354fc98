// `meshcode cell`: the cell of a code, its corners and centre in two notations.
#include "cli/cell_command.h"

#include "core/cell_texts.h"

#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/gis_commands.h"
#include "cli/io.h"
#include "core/fault.h"
#include "cli/level_names.h"
#include "core/text.h"
#include "cli/text_codec.h"

#include <functional>
#include <memory>
#include <optional>

namespace mesh::cli {

namespace {

void writeText(std::string& out, const grid::CodeResult& c, std::string_view code, Language lang, bool area)
{
    const grid::CellTexts f = grid::cellTexts(c.cell);
    out.append(code).append("  ").append(levelTitle(c.cell.level, Language::Japanese));
    if (lang == Language::English)
        out.append(" (").append(levelTitle(c.cell.level, Language::English)).append(")");
    out += '\n';
    const std::string_view labels[3] = {tr(lang, "南西端", "south-west"), tr(lang, "北東端", "north-east"),
                                        tr(lang, "中心  ", "centre    ")};
    for (int k = 0; k < 3; ++k) {
        out.append("  ").append(labels[k]).append("  ");
        out.append(f.dms[2 * k]).append(" ").append(f.dms[2 * k + 1]).append("  ");
        out.append(f.decimal[2 * k]).append(" ").append(f.decimal[2 * k + 1]).append("\n");
    }
    if (const std::string meaning = grid::extensionMeaning(c.extension, lang); !meaning.empty())
        out.append("  ").append(tr(lang, "拡張  ", "extension ")).append("  ").append(meaning).append("\n");
    if (area) {
        out.append("  ").append(tr(lang, "面積  ", "area      ")).append("  ");
        out.append(grid::cellAreaText(c.cell)).append(" km²\n");
    }
}

constexpr std::string_view kCellColumns[] = {
    "コード", "区画", "南西端緯度", "南西端経度", "北東端緯度", "北東端経度", "中心緯度", "中心経度",
    "南西端緯度(度)", "南西端経度(度)", "北東端緯度(度)", "北東端経度(度)", "中心緯度(度)", "中心経度(度)", "拡張",
};

void writeRow(std::string& out, const grid::CodeResult* c, std::string_view code, char delim, Language lang, bool area)
{
    appendField(out, code, delim);
    if (c) {
        const grid::CellTexts f = grid::cellTexts(c->cell);
        out += delim;
        appendField(out, levelTitle(c->cell.level, Language::Japanese), delim);
        for (const std::string& s : f.dms) {
            out += delim;
            appendField(out, s, delim);
        }
        for (const std::string& s : f.decimal) {
            out += delim;
            appendField(out, s, delim);
        }
        out += delim;
        appendField(out, grid::extensionMeaning(c->extension, lang), delim);
        if (area)
            out.append(1, delim).append(grid::cellAreaText(c->cell));
    } else {
        out.append(std::size(kCellColumns) - 1 + (area ? 1 : 0), delim);
    }
    out += '\n';
}

// The codes of the command line, or those of standard input one at a time: a run over millions
// of codes keeps only the one in hand.
class Codes {
public:
    // idle: called when standard input has no more for now (see CodeLines).
    Codes(const CellOptions& options, Io& io, std::function<void()> idle) : given_(options.codes)
    {
        if (given_.empty()) {
            input_ = io.openInput("-");
            lines_.emplace(*input_, std::move(idle));
        }
    }
    // Throws IoError.
    bool next(std::string_view& code)
    {
        // The model's code trim, as every other command takes a code: every byte at or below
        // 0x20 around it.
        if (lines_) {
            if (!lines_->next(code))
                return false;
        } else if (at_ < given_.size()) {
            code = given_[at_++];
        } else {
            return false;
        }
        code = trimmed(code);
        return true;
    }

private:
    const std::vector<std::string>& given_;
    std::size_t at_ = 0;
    std::unique_ptr<ByteSource> input_;
    std::optional<CodeLines> lines_;
};

// Bytes of output held before they are written with the messages of their codes.
constexpr std::size_t kCellChunk = 1 << 16;

// GeoJSON and WKT: strict codes of every level, written for GIS programs. The WKT rows carry
// the cell's code in the standard's form, as the GeoJSON properties do.
void writeGeometry(const CellOptions& options, const grid::CodeForm& form, Codes& codes, Diagnostics& diagnostics,
                   Io& io)
{
    CellLayout layout;
    layout.crs = options.crs;
    CellWriter writer(io.standardOutput(),
                      options.output == CellOutput::Geojson ? GeometryFormat::Geojson : GeometryFormat::Wkt, layout);
    PendingMessages faults; // after the output
    for (std::string_view code; codes.next(code);) {
        const grid::CodeResult r = grid::readCode(code, form);
        if (r.fault != grid::Fault::None) {
            faults.problem(escapedInput(code), codeFaultText(r, code, diagnostics.language()));
            continue;
        }
        writer.cell(r.cell, options.area ? "\"area_km2\":" + grid::cellAreaText(r.cell) : std::string());
    }
    writer.finish();
    diagnostics.write(faults);
}

} // namespace

void runCell(const CellOptions& options, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    // The same reading whatever the output, and the same as every other command's: the 2× code in
    // the standard's even digits unless the windows' row and column are asked for, and the windows'
    // extension allowed.
    const grid::CodeForm form{options.twofold, true};
    const char delim = options.output == CellOutput::Tsv ? '\t' : ',';
    std::string out;
    PendingMessages faults; // after the output they follow
    const auto flush = [&] {
        io.standardOutput().write(out);
        out.clear();
        diagnostics.write(faults);
        faults.clear();
    };
    const bool geometry = options.output == CellOutput::Geojson || options.output == CellOutput::Wkt;
    std::optional<Codes> codes;
    try {
        // A terminal or a pipe that has no more for now sees the cells of the codes it sent.
        codes.emplace(options, io, geometry ? std::function<void()>() : std::function<void()>(flush));
    } catch (const IoError& e) {
        diagnostics.fatal(e.what());
        return;
    }
    if (geometry)
        return writeGeometry(options, form, *codes, diagnostics, io);

    if (options.output != CellOutput::Text) {
        for (std::size_t i = 0; i < std::size(kCellColumns); ++i) {
            if (i != 0)
                out += delim;
            appendField(out, kCellColumns[i], delim);
        }
        if (options.area)
            out.append(1, delim).append("面積(km²)");
        out += '\n';
    }
    for (std::string_view code; codes->next(code);) {
        const grid::CodeResult c = grid::readCode(code, form);
        if (c.fault != grid::Fault::None) {
            faults.problem(escapedInput(code), codeFaultText(c, code, lang));
            if (options.output != CellOutput::Text)
                writeRow(out, nullptr, code, delim, lang, options.area);
        } else if (options.output == CellOutput::Text) {
            writeText(out, c, code, lang, options.area);
        } else {
            writeRow(out, &c, code, delim, lang, options.area);
        }
        if (out.size() >= kCellChunk)
            flush();
    }
    flush();
}

} // namespace mesh::cli
