// `meshcode cell`: the cell of a code, its corners and centre in two notations.
#include "cell_command.h"

#include "csv.h"
#include "diagnostics.h"
#include "geometry_output.h"
#include "gis_commands.h"
#include "io.h"
#include "message_text.h"
#include "text.h"
#include "text_codec.h"

#include <array>
#include <optional>

namespace mesh::cli {

namespace {

std::string number(std::int64_t v) { return toUtf8(intToText(v)); }

// The character at a place in the code, whole (a fullwidth digit is three bytes) and escaped.
std::string digitText(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return {};
    const std::size_t len = utf8CharacterLength(text, at);
    return escapedInput(text.substr(at, len == 0 || len == std::string_view::npos ? 1 : len));
}

std::string englishLevel(jis::Level level)
{
    switch (level) {
    case jis::Level::First: return "first level, 40' x 1 deg";
    case jis::Level::Second: return "second level, 5' x 7'30\"";
    case jis::Level::Fivefold: return "5x mesh, 2'30\" x 3'45\"";
    case jis::Level::Twofold: return "2x mesh, 1' x 1'30\"";
    case jis::Level::Standard: return "standard mesh, third level, 30\" x 45\"";
    case jis::Level::Half: return "half mesh, 15\" x 22.5\"";
    case jis::Level::Quarter: return "quarter mesh, 7.5\" x 11.25\"";
    }
    return {};
}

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
        std::string t = jis::dmsText(twice / 2, degreeDigits);
        if (twice % 2 != 0)
            t.insert(t.size() - 1, "5");
        return t;
    };
    const auto decimal = [](std::int64_t twice) {
        if (twice % 2 == 0)
            return jis::decimalText(twice / 2);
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

CellFigures figures(const jis::CodeCell& c)
{
    const std::int64_t rows = jis::levelRows(c.level);
    const std::int64_t columns = jis::levelColumns(c.level);
    return figures(jis::latitudeMas(c.southWest.row), jis::longitudeMas(c.southWest.column),
                   jis::latitudeMas(c.southWest.row + rows), jis::longitudeMas(c.southWest.column + columns));
}

// A code of 11 digits: the 1/8 mesh, which the windows do not show.
bool elevenDigits(std::string_view code)
{
    return code.size() == 11 && code.find_first_not_of("0123456789") == std::string_view::npos;
}

constexpr std::string_view kEighthName = "1/8地域メッシュ";
constexpr std::string_view kEighthEnglish = "eighth mesh, 3.75\" x 5.625\"";

CellFigures eighthFigures(const grid::Cell& cell)
{
    const grid::Bounds b = grid::boundsOf(cell);
    return figures(b.south, b.west, b.north, b.east);
}

std::string extensionText(const jis::CodeCell& c, Language lang)
{
    std::string s;
    if (c.hasElevationCode)
        s = elevationRange(c.elevationCode, lang);
    if (c.tokyo) {
        if (!s.empty())
            s += tr(lang, "、", "; ");
        s += tr(lang, "日本測地系 (N)", "Tokyo datum (N)");
    }
    return s;
}

void writeText(std::string& out, const jis::CodeCell& c, std::string_view code, Language lang,
               const grid::Cell* eighth = nullptr)
{
    const CellFigures f = eighth ? eighthFigures(*eighth) : figures(c);
    out.append(code).append("  ").append(eighth ? kEighthName : jis::levelName(c.level));
    if (lang == Language::English)
        out.append(" (").append(eighth ? std::string(kEighthEnglish) : englishLevel(c.level)).append(")");
    out += '\n';
    const std::string_view labels[3] = {tr(lang, "南西端", "south-west"), tr(lang, "北東端", "north-east"),
                                        tr(lang, "中心  ", "centre    ")};
    for (int k = 0; k < 3; ++k) {
        out.append("  ").append(labels[k]).append("  ");
        out.append(f.dms[2 * k]).append(" ").append(f.dms[2 * k + 1]).append("  ");
        out.append(f.decimal[2 * k]).append(" ").append(f.decimal[2 * k + 1]).append("\n");
    }
    if (c.hasElevationCode || c.tokyo) {
        out.append("  ").append(tr(lang, "拡張  ", "extension ")).append("  ").append(extensionText(c, lang));
        out += '\n';
    }
}

constexpr std::string_view kCellColumns[] = {
    "コード", "区画", "南西端緯度", "南西端経度", "北東端緯度", "北東端経度", "中心緯度", "中心経度",
    "南西端緯度(度)", "南西端経度(度)", "北東端緯度(度)", "北東端経度(度)", "中心緯度(度)", "中心経度(度)", "拡張",
};

void writeRow(std::string& out, const jis::CodeCell* c, std::string_view code, char delim, Language lang,
              const grid::Cell* eighth = nullptr)
{
    appendField(out, code, delim);
    if (c) {
        const CellFigures f = eighth ? eighthFigures(*eighth) : figures(*c);
        out += delim;
        appendField(out, eighth ? kEighthName : jis::levelName(c->level), delim);
        for (const std::string& s : f.dms) {
            out += delim;
            appendField(out, s, delim);
        }
        for (const std::string& s : f.decimal) {
            out += delim;
            appendField(out, s, delim);
        }
        out += delim;
        appendField(out, extensionText(*c, lang), delim);
    } else {
        out.append(std::size(kCellColumns) - 1, delim);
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

std::string describeFault(const jis::CodeCell& c, std::string_view text, Language lang)
{
    const std::string d = digitText(text, c.faultAt);
    const std::string place = number(static_cast<std::int64_t>(c.faultAt) + 1);
    // The two digits of each first-level part, one digit of each part after them.
    const bool latitude = c.fault == jis::CodeFault::FirstLevel ? c.faultAt == 0 : c.faultAt % 2 == 0;
    const auto ja = lang == Language::Japanese;
    switch (c.fault) {
    case jis::CodeFault::None: return {};
    case jis::CodeFault::Empty: return ja ? "コードが空です" : "the code is empty";
    case jis::CodeFault::NotDigits:
        return ja ? "数字でない文字 '" + d + "' があります (" + place + " 文字目)"
                  : "'" + d + "' is not a digit (character " + place + ")";
    case jis::CodeFault::Length:
        return ja ? number(static_cast<std::int64_t>(c.faultAt)) + " 桁です: コードは 4, 6, 7, 8, 9, 10, 11 桁です"
                  : number(static_cast<std::int64_t>(c.faultAt)) + " digits: a code has 4, 6, 7, 8, 9, 10 or 11 digits";
    case jis::CodeFault::FirstLevel:
        return ja ? std::string("第1次地域区画の") + (latitude ? "緯度" : "経度") + "の部分 " +
                        escapedInput(text.substr(c.faultAt, 2)) + " が 10 未満です"
                  : std::string("the first-level ") + (latitude ? "latitude" : "longitude") + " part " +
                        escapedInput(text.substr(c.faultAt, 2)) + " is below 10";
    case jis::CodeFault::SecondLevel:
        return ja ? std::string("第2次地域区画の") + (latitude ? "緯度" : "経度") + "の数字 " + d +
                        " は 0〜7 にありません"
                  : std::string("the second-level ") + (latitude ? "latitude" : "longitude") + " digit " + d +
                        " is not 0 to 7";
    case jis::CodeFault::FivefoldDigit:
        return ja ? "5倍地域メッシュの数字 " + d + " は 1〜4 にありません"
                  : "the 5x mesh digit " + d + " is not 1 to 4";
    case jis::CodeFault::TwofoldRowColumn:
        return ja ? std::string("2倍地域メッシュの") + (latitude ? "行" : "列") + "の数字 " + d +
                        " は 0〜4 にありません (偶数の数字で書く標準の形なら --jis)"
                  : std::string("the 2x mesh ") + (latitude ? "row" : "column") + " digit " + d +
                        " is not 0 to 4 (for the standard's even-digit form give --jis)";
    case jis::CodeFault::TwofoldOdd:
        return ja ? std::string("2倍地域メッシュ (--jis) の") + (latitude ? "緯度" : "経度") + "の数字 " + d +
                        " が奇数です: 0, 2, 4, 6, 8 のどれかです"
                  : std::string("the 2x mesh (--jis) ") + (latitude ? "latitude" : "longitude") + " digit " + d +
                        " is odd: it is one of 0, 2, 4, 6, 8";
    case jis::CodeFault::NinthDigit:
        return ja ? "9 桁のコードの最後の数字 " + d + " は 1〜4 (1/2地域メッシュ) でも 5 (2倍地域メッシュ) でもありません"
                  : "the last digit " + d + " of a 9-digit code is neither 1 to 4 (half mesh) nor 5 (2x mesh)";
    case jis::CodeFault::HalfDigit:
        return ja ? "1/2地域メッシュの数字 " + d + " は 1〜4 にありません"
                  : "the half mesh digit " + d + " is not 1 to 4";
    case jis::CodeFault::QuarterDigit:
        return ja ? "1/4地域メッシュの数字 " + d + " は 1〜4 にありません"
                  : "the quarter mesh digit " + d + " is not 1 to 4";
    case jis::CodeFault::Extension:
        return ja ? "拡張区画の書き方が違います (" + place + " 文字目): \".\" と 2 桁以上の標高コード、続けて \"N\"、または \"N\" だけです"
                  : "bad extension (character " + place + "): it is \".\" with an elevation code of two digits or more, then \"N\"; or \"N\" alone";
    }
    return {};
}

namespace {

// GeoJSON and WKT: strict codes of every level, written for GIS programs.
void writeGeometry(const CellOptions& options, const std::vector<std::string>& codes, Diagnostics& diagnostics,
                   Io& io)
{
    CellWriter writer(io.standardOutput(), options.output == CellOutput::Geojson ? GeometryFormat::Geojson
                                                                                 : GeometryFormat::Wkt);
    PendingMessages faults; // after the output
    for (const std::string& given : codes) {
        const std::string_view code = trimmed(given);
        const grid::CodeResult r = grid::readCode(code);
        if (r.fault != grid::Fault::None) {
            faults.problem(escapedInput(code), describeCodeFault(r, code, diagnostics.language()));
            continue;
        }
        writer.cell(r.cell);
    }
    writer.finish();
    diagnostics.write(faults);
}

} // namespace

void runCell(const CellOptions& options, Diagnostics& diagnostics, Io& io)
{
    const Language lang = diagnostics.language();
    const jis::TwofoldForm form = options.jis ? jis::TwofoldForm::EvenDigits : jis::TwofoldForm::RowColumn;
    std::vector<std::string> codes = options.codes;
    if (codes.empty()) {
        // One code a line from standard input.
        try {
            const auto in = io.openInput("-");
            std::string all;
            std::string buf(1 << 16, '\0');
            for (std::size_t n; (n = in->read(buf.data(), buf.size())) != 0;)
                all.append(buf, 0, n);
            std::size_t at = 0;
            while (at < all.size()) {
                std::size_t end = all.find('\n', at);
                if (end == std::string::npos)
                    end = all.size();
                const std::string_view code = trimmed(std::string_view(all).substr(at, end - at));
                if (!code.empty())
                    codes.emplace_back(code);
                at = end + 1;
            }
        } catch (const IoError& e) {
            diagnostics.fatal(e.what());
            return;
        }
    }

    const char delim = options.output == CellOutput::Tsv ? '\t' : ',';
    std::string out;
    PendingMessages faults; // after the output
    if (options.output != CellOutput::Text) {
        for (std::size_t i = 0; i < std::size(kCellColumns); ++i) {
            if (i != 0)
                out += delim;
            appendField(out, kCellColumns[i], delim);
        }
        out += '\n';
    }
    if (options.output == CellOutput::Geojson || options.output == CellOutput::Wkt)
        return writeGeometry(options, codes, diagnostics, io);
    for (const std::string& given : codes) {
        const std::string_view code = trimmed(given);
        if (elevenDigits(code)) {
            const grid::CodeResult r = grid::readCode(code);
            const jis::CodeCell none;
            if (r.fault != grid::Fault::None) {
                faults.problem(escapedInput(code), describeCodeFault(r, code, lang));
                if (options.output != CellOutput::Text)
                    writeRow(out, nullptr, code, delim, lang);
            } else if (options.output == CellOutput::Text) {
                writeText(out, none, code, lang, &r.cell);
            } else {
                writeRow(out, &none, code, delim, lang, &r.cell);
            }
            continue;
        }
        const jis::CodeCell c = jis::readCode(code, form);
        if (c.fault != jis::CodeFault::None) {
            faults.problem(escapedInput(code), describeFault(c, code, lang));
            if (options.output != CellOutput::Text)
                writeRow(out, nullptr, code, delim, lang);
            continue;
        }
        if (options.output == CellOutput::Text)
            writeText(out, c, code, lang);
        else
            writeRow(out, &c, code, delim, lang);
    }
    io.standardOutput().write(out);
    diagnostics.write(faults);
}

} // namespace mesh::cli
