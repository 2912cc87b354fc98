// `meshcode cell`: the cell of a code, its corners and centre in two notations.
#include "cli/cell_command.h"

#include "core/cell_area.h"

#include "core/angle_units.h"
#include "cli/csv.h"
#include "cli/diagnostics.h"
#include "cli/geometry_output.h"
#include "cli/gis_commands.h"
#include "cli/io.h"
#include "core/fault.h"
#include "cli/level_names.h"
#include "core/text.h"
#include "cli/text_codec.h"

#include <charconv>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace mesh::cli {

namespace {

std::string number(std::int64_t v) { return toUtf8(intToText(v)); }

// The elevation range that an elevation code stands for: the windows write the elevation in
// whole metres divided by 100, truncated toward zero.
std::string elevationRange(std::int64_t code, Language lang)
{
    const std::int64_t low = code > 0 ? code * 100 : code * 100 - 99;
    const std::int64_t high = code < 0 ? code * 100 : code * 100 + 99;
    std::string s = std::string(tr(lang, "標高 ", "elevation ")) + number(low) + std::string(tr(lang, "〜", " to ")) +
                    number(high) + " m";
    if (code == 99)
        s += tr(lang, " または標高なし", " or no elevation");
    return s;
}

// Appends v with at least `width` digits (v is not negative).
void appendDigits(std::string& out, std::int64_t v, int width)
{
    char buf[24];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i)
        out += '0';
    while (n > 0)
        out += buf[--n];
}

// 37°12'07.50" style text of a non-negative angle in milliseconds of arc: degrees widened with
// leading zeros to degreeDigits (2 for a latitude, 3 for a longitude, as the windows' boxes
// write them), two-digit minutes and seconds, and two or three decimals of the second, exact.
std::string dmsText(std::int64_t mas, int degreeDigits)
{
    const std::int64_t degrees = mas / units::kMasPerDegree;
    const std::int64_t rest = mas % units::kMasPerDegree;
    const std::int64_t minutes = rest / 60000;
    const std::int64_t secondsMas = rest % 60000;
    std::string out;
    appendDigits(out, degrees, degreeDigits);
    out += "°";
    appendDigits(out, minutes, 2);
    out += '\'';
    appendDigits(out, secondsMas / 1000, 2);
    out += '.';
    const std::int64_t thousandths = secondsMas % 1000;
    if (thousandths % 10 == 0)
        appendDigits(out, thousandths / 10, 2);
    else
        appendDigits(out, thousandths, 3);
    out += '"';
    return out;
}

// Decimal degrees with nine decimals, rounded half up (the value is not negative).
std::string decimalText(std::int64_t mas)
{
    // degrees × 10^9 = mas × 10^9 / 3600000 = mas × 2500 / 9, rounded half up.
    const std::int64_t nano = (mas * 5000 + 9) / 18;
    std::string out;
    appendDigits(out, nano / 1000000000, 1);
    out += '.';
    appendDigits(out, nano % 1000000000, 9);
    return out;
}

struct CellFigures {
    std::array<std::string, 6> dms;     // south-west, north-east, centre: latitude, longitude
    std::array<std::string, 6> decimal; // the same in decimal degrees
};

// Corners and centre of a cell given by its bounds in milliseconds of arc. Only the centre of a
// 1/8 cell falls between two milliseconds (5.625″ / 2 = 2.8125″), so the angles are kept doubled.
CellFigures figures(std::int64_t south, std::int64_t west, std::int64_t north, std::int64_t east)
{
    const std::int64_t lat[3] = {2 * south, 2 * north, south + north};
    const std::int64_t lon[3] = {2 * west, 2 * east, west + east};
    const auto dms = [](std::int64_t twice, int degreeDigits) {
        // An odd doubled value ends in half a millisecond: its millisecond text has three
        // decimals (the west edge of a 1/8 cell is a multiple of 5.625″, so the centre's last
        // millisecond digit is 2 or 7), and the 5 follows them.
        std::string t = dmsText(twice / 2, degreeDigits);
        if (twice % 2 != 0)
            t.insert(t.size() - 1, "5");
        return t;
    };
    const auto decimal = [](std::int64_t twice) {
        if (twice % 2 == 0)
            return decimalText(twice / 2);
        // degrees × 10^9 = twice × 10^9 / 7200000 = twice × 1250 / 9, rounded half up.
        const std::int64_t nano = (twice * 2500 + 9) / 18;
        const std::string d = number(nano % 1000000000);
        return number(nano / 1000000000) + "." + std::string(9 - d.size(), '0') + d;
    };
    CellFigures f;
    for (int k = 0; k < 3; ++k) {
        f.dms[2 * k] = dms(lat[k], 2);
        f.dms[2 * k + 1] = dms(lon[k], 3);
        f.decimal[2 * k] = decimal(lat[k]);
        f.decimal[2 * k + 1] = decimal(lon[k]);
    }
    return f;
}

CellFigures figures(const grid::Cell& cell)
{
    const grid::Bounds b = grid::boundsOf(cell);
    return figures(b.south, b.west, b.north, b.east);
}

std::string extensionText(const grid::CodeExtension& e, Language lang)
{
    std::string s;
    if (e.hasElevationCode)
        s = elevationRange(e.elevationCode, lang);
    if (e.tokyo) {
        if (!s.empty())
            s += tr(lang, "、", "; ");
        s += tr(lang, "日本測地系 (N)", "Tokyo datum (N)");
    }
    return s;
}

// The area in km² with six decimals ("1.015046").
std::string areaText(const grid::Cell& cell)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, grid::cellAreaSquareKilometres(cell), std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

void writeText(std::string& out, const grid::CodeResult& c, std::string_view code, Language lang, bool area)
{
    const CellFigures f = figures(c.cell);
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
    if (c.extension.hasElevationCode || c.extension.tokyo) {
        out.append("  ").append(tr(lang, "拡張  ", "extension ")).append("  ").append(extensionText(c.extension, lang));
        out += '\n';
    }
    if (area)
        out.append("  ").append(tr(lang, "面積  ", "area      ")).append("  ").append(areaText(c.cell)).append(" km²\n");
}

constexpr std::string_view kCellColumns[] = {
    "コード", "区画", "南西端緯度", "南西端経度", "北東端緯度", "北東端経度", "中心緯度", "中心経度",
    "南西端緯度(度)", "南西端経度(度)", "北東端緯度(度)", "北東端経度(度)", "中心緯度(度)", "中心経度(度)", "拡張",
};

void writeRow(std::string& out, const grid::CodeResult* c, std::string_view code, char delim, Language lang, bool area)
{
    appendField(out, code, delim);
    if (c) {
        const CellFigures f = figures(c->cell);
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
        appendField(out, extensionText(c->extension, lang), delim);
        if (area)
            out.append(1, delim).append(areaText(c->cell));
    } else {
        out.append(std::size(kCellColumns) - 1 + (area ? 1 : 0), delim);
    }
    out += '\n';
}

// Spaces, tabs and line ends around a code; any other control character is part of it, and
// no digit.
std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

namespace {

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
        if (lines_)
            return lines_->next(code);
        if (at_ == given_.size())
            return false;
        code = trimmed(given_[at_++]);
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
        writer.cell(r.cell, options.area ? "\"area_km2\":" + areaText(r.cell) : std::string());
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
