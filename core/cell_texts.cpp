// The texts of a cell, from the exact bounds in milliseconds of arc.
#include "core/cell_texts.h"

#include "core/angle_units.h"
#include "core/cell_area.h"
#include "core/text.h"

#include <charconv>
#include <cstdint>

namespace mesh::grid {

namespace {

// Appends v (not negative) with at least `width` digits.
void appendPadded(std::string& out, std::int64_t v, int width)
{
    char digits[kIntTextMax];
    const char* const end = writeInt(digits, v);
    for (auto n = end - digits; n < width; ++n)
        out += '0';
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// The DMS text of an angle given doubled in milliseconds of arc (not negative). An odd doubled
// value ends in half a millisecond: its millisecond text has three decimals (the west edge of a
// 1/8 cell is a multiple of 5.625″, so the centre's last millisecond digit is 2 or 7), and the 5
// follows them.
std::string dmsText(std::int64_t twice, int degreeDigits)
{
    const std::int64_t mas = twice / 2;
    const std::int64_t rest = mas % units::kMasPerDegree;
    const std::int64_t secondsMas = rest % 60000;
    std::string out;
    appendPadded(out, mas / units::kMasPerDegree, degreeDigits);
    out += "°";
    appendPadded(out, rest / 60000, 2);
    out += '\'';
    appendPadded(out, secondsMas / 1000, 2);
    out += '.';
    const std::int64_t thousandths = secondsMas % 1000;
    if (thousandths % 10 == 0)
        appendPadded(out, thousandths / 10, 2);
    else
        appendPadded(out, thousandths, 3);
    if (twice % 2 != 0)
        out += '5';
    out += '"';
    return out;
}

// Decimal degrees with nine decimals, rounded half up, of an angle doubled in milliseconds of arc
// (not negative): degrees × 10^9 = twice × 10^9 / 7200000 = twice × 1250 / 9, and adding half of
// the divisor before dividing rounds half up.
std::string decimalText(std::int64_t twice)
{
    const std::int64_t nano = (twice * 2500 + 9) / 18;
    std::string out;
    appendPadded(out, nano / 1000000000, 1);
    out += '.';
    appendPadded(out, nano % 1000000000, 9);
    return out;
}

// The elevation range an elevation code stands for: the windows write the elevation in whole
// metres divided by 100, truncated toward zero, so 0 alone holds both -99 m and 99 m.
void appendElevationRange(std::string& out, std::int64_t code, Language lang)
{
    const std::int64_t low = code > 0 ? code * 100 : code * 100 - 99;
    const std::int64_t high = code < 0 ? code * 100 : code * 100 + 99;
    out += tr(lang, "標高 ", "elevation ");
    appendInt(out, low);
    out += tr(lang, "〜", " to ");
    appendInt(out, high);
    out += " m";
    if (code == 99)
        out += tr(lang, " または標高なし", " or no elevation");
}

} // namespace

CellTexts cellTexts(const Cell& cell)
{
    // Doubled, so that the centre is whole too.
    const Bounds b = boundsOf(cell);
    const std::int64_t lat[3] = {2 * b.south, 2 * b.north, b.south + b.north};
    const std::int64_t lon[3] = {2 * b.west, 2 * b.east, b.west + b.east};
    CellTexts t;
    for (int k = 0; k < 3; ++k) {
        t.dms[2 * k] = dmsText(lat[k], 2);
        t.dms[2 * k + 1] = dmsText(lon[k], 3);
        t.decimal[2 * k] = decimalText(lat[k]);
        t.decimal[2 * k + 1] = decimalText(lon[k]);
    }
    return t;
}

std::string cellAreaText(const Cell& cell)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, cellAreaSquareKilometres(cell), std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

std::string extensionMeaning(const CodeExtension& e, Language lang)
{
    std::string s;
    if (e.hasElevationCode)
        appendElevationRange(s, e.elevationCode, lang);
    if (e.tokyo) {
        if (!s.empty())
            s += tr(lang, "、", "; ");
        s += tr(lang, "日本測地系 (N)", "Tokyo datum (N)");
    }
    return s;
}

} // namespace mesh::grid
