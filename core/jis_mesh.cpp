// Exact regional mesh arithmetic on whole numbers: codes of a cell and the cell of a code.
#include "jis_mesh.h"

#include <algorithm>
#include <limits>

namespace mesh::jis {

static_assert(std::numeric_limits<std::int64_t>::digits >= 63, "positions in milliseconds of arc need 64 bits");

namespace {

// Quarter cells per cell of each level, south–north and west–east.
constexpr int kSecondCells = 40; // 5′ × 7′30″
constexpr int kFivefoldCells = 20;
// Divides the 40-cell side of a second-level cell by five, so a 2× row or column runs from 0 to 4;
// the 5× side of 20 divides it by two.
constexpr int kTwofoldCells = 8;
constexpr int kStandardCells = 4;
constexpr int kHalfCells = 2;

// Integer division truncates toward zero, which would put positions just below the origin into
// cell 0 together with those just above it. Rounding down keeps all cells equally wide:
// floorDiv(-1, 750) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) // b > 0
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Collects digits from the lowest upwards, pads, then writes them out in reverse. The do-while
// gives zero its one digit. The width is a minimum, so longer numbers are never cut. v must not be
// negative, because v % 10 would then fall below zero and yield characters that are not digits.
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

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitAt(std::string_view s, std::size_t i) { return s[i] - '0'; }

} // namespace

// The upper bound is exclusive: index 32000 / 320 would give a first-level part of 100, which
// needs three digits and would break the fixed code lengths.
bool inArea(QuarterCell q)
{
    return q.row >= kFirstIndex && q.row < kEndIndex && q.column >= kFirstIndex && q.column < kEndIndex;
}

// The longitude is shifted to the grid's western origin before dividing, so positions west of it
// reach floorDiv as negative values and get negative columns.
QuarterCell cellOfHundredths(std::int64_t latitude, std::int64_t longitude)
{
    return {floorDiv(latitude, units::kHundredthsPerQuarterRow),
            floorDiv(longitude - units::kGridWestDegrees * units::kHundredthsPerDegree,
                     units::kHundredthsPerQuarterColumn)};
}

Digits digitsOf(QuarterCell q)
{
    // Each remainder can be taken from the whole index because every level's size divides the one
    // above it. Row 17159 gives 53 (16960), then 199 / 40 = 4, then 39 / 4 = 9, and 17159 % 4 = 3.
    const auto split = [](std::int64_t i, int& first, int& second, int& third, int& quarter) {
        // A first-level cell is one degree of longitude wide and 40′ high: 320 quarter cells
        // both ways.
        first = static_cast<int>(i / units::kQuarterColumnsPerDegree);
        second = static_cast<int>(i % units::kQuarterColumnsPerDegree / kSecondCells);
        third = static_cast<int>(i % kSecondCells / kStandardCells);
        quarter = static_cast<int>(i % kStandardCells);
    };
    Digits d{};
    split(q.row, d.ido1, d.ido2, d.ido3, d.ido4);
    split(q.column, d.kei1, d.kei2, d.kei3, d.kei4);
    return d;
}

// Builds a shared six-digit head and one tail per code. With row digits 53, 4, 9, 3 and column
// digits 39, 5, 2, 1 the head is 533945 and the tails are none, 3, 415 (825 with even digits), 92,
// 923 and 9234.
CodeDigits codeDigitsOf(QuarterCell q, TwofoldForm form)
{
    // Inside the area every first-level part has two digits and every other part one.
    const Digits d = digitsOf(q);
    const auto digit = [](int v) { return static_cast<char>('0' + v); };
    const char second[6] = {digit(d.ido1 / 10), digit(d.ido1 % 10), digit(d.kei1 / 10),
                            digit(d.kei1 % 10), digit(d.ido2),      digit(d.kei2)};
    const int scale = form == TwofoldForm::EvenDigits ? 2 : 1;
    // 1 south-west, 2 south-east, 3 north-west, 4 north-east, at both steps.
    const char tails[6][4] = {
        {},
        {digit((d.kei3 / 5 + 1) + (d.ido3 / 5) * 2)},
        {digit(d.ido3 / 2 * scale), digit(d.kei3 / 2 * scale), '5'},
        {digit(d.ido3), digit(d.kei3)},
        {digit(d.ido3), digit(d.kei3), digit((d.kei4 / 2 + 1) + (d.ido4 / 2) * 2)},
        {digit(d.ido3), digit(d.kei3), digit((d.kei4 / 2 + 1) + (d.ido4 / 2) * 2),
         digit((d.kei4 % 2 + 1) + (d.ido4 % 2) * 2)},
    };
    // Must match the digits filled in for each row of tails. The longest tail, 4, plus the head of
    // 6 exactly fills the 10 characters of a text, which has no terminator; size alone marks its
    // end.
    static constexpr std::size_t kTailSizes[6] = {0, 1, 3, 2, 3, 4};
    CodeDigits out;
    for (std::size_t i = 0; i < 6; ++i) {
        std::copy(second, second + 6, out.text[i].data());
        std::copy(tails[i], tails[i] + kTailSizes[i], out.text[i].data() + 6);
        out.size[i] = 6 + kTailSizes[i];
    }
    return out;
}

// The strings own their characters; views into the local c would dangle after the return.
std::array<std::string, 6> codesOf(QuarterCell q, TwofoldForm form)
{
    const CodeDigits c = codeDigitsOf(q, form);
    return {std::string(c[0]), std::string(c[1]), std::string(c[2]),
            std::string(c[3]), std::string(c[4]), std::string(c[5])};
}

std::string_view levelName(Level level)
{
    switch (level) {
    case Level::First: return "第1次地域区画";
    case Level::Second: return "第2次地域区画";
    case Level::Fivefold: return "5倍地域メッシュ";
    case Level::Twofold: return "2倍地域メッシュ";
    case Level::Standard: return "基準地域メッシュ (第3次地域区画)";
    case Level::Half: return "1/2地域メッシュ";
    case Level::Quarter: return "1/4地域メッシュ";
    }
    return {};
}

int levelRows(Level level)
{
    switch (level) {
    case Level::First: return 320;
    case Level::Second: return kSecondCells;
    case Level::Fivefold: return kFivefoldCells;
    case Level::Twofold: return kTwofoldCells;
    case Level::Standard: return kStandardCells;
    case Level::Half: return kHalfCells;
    case Level::Quarter: return 1;
    }
    return 1;
}

int levelColumns(Level level) { return levelRows(level); } // the grid is square in cells

CodeCell readCode(std::string_view text, TwofoldForm form)
{
    CodeCell c;
    // Level, south-west cell and digits are stored only at the very end, so a failed result keeps
    // their defaults. An elevation code or datum mark already read does stay in it.
    const auto fail = [&c](CodeFault f, std::size_t at) {
        c.fault = f;
        c.faultAt = at;
        return c;
    };
    if (text.empty())
        return fail(CodeFault::Empty, 0);

    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n]))
        ++n;
    if (n == 0)
        return fail(CodeFault::NotDigits, 0);

    // The extension: ".", an optional elevation code, an optional "N"; or "N" alone.
    std::size_t i = n;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t start = i;
        const bool negative = i < text.size() && text[i] == '-';
        if (negative)
            ++i;
        const std::size_t digitsStart = i;
        std::int64_t value = 0;
        while (i < text.size() && isDigit(text[i])) {
            // Stops at a tenth digit, so value stays below 10^9 and cannot overflow.
            if (i - digitsStart >= 9)
                return fail(CodeFault::Extension, i);
            value = value * 10 + digitAt(text, i);
            ++i;
        }
        // The code as the window writes it: the hundreds of metres with at least two digits and
        // no other leading zero, "-" and one or more digits (no leading zero) below -99 m.
        const std::size_t digits = i - digitsStart;
        // Rejects "-" alone, "-0" and "-05", while "-1" passes.
        if (negative && (digits == 0 || text[digitsStart] == '0'))
            return fail(CodeFault::Extension, digitsStart);
        if (!negative && digits == 1)
            return fail(CodeFault::Extension, i);
        // "00" to "09" are accepted, since their zero is padding to two digits; "012" is not.
        if (!negative && digits > 2 && text[digitsStart] == '0')
            return fail(CodeFault::Extension, digitsStart);
        // A datum mark comes after an elevation code, or alone without the ".".
        if (digits == 0 && i < text.size() && text[i] == 'N')
            return fail(CodeFault::Extension, i);
        // True only if an elevation code was read, as a lone "-" has already failed. A bare "."
        // leaves hasElevationCode false.
        if (i > start) {
            c.hasElevationCode = true;
            c.elevationCode = negative ? -value : value;
        }
    } else if (i < text.size() && text[i] != 'N') {
        return fail(CodeFault::NotDigits, i);
    }
    if (i < text.size() && text[i] == 'N') {
        c.tokyo = true;
        ++i;
    }
    if (i < text.size())
        return fail(CodeFault::Extension, i);

    const std::string_view code = text.substr(0, n);
    // Checked after the extension, so a malformed extension is reported ahead of a wrong digit
    // count. From here on the fixed indexes into code are valid.
    if (n != 4 && n != 6 && n != 7 && n != 8 && n != 9 && n != 10)
        return fail(CodeFault::Length, n);

    const int ido1 = digitAt(code, 0) * 10 + digitAt(code, 1);
    const int kei1 = digitAt(code, 2) * 10 + digitAt(code, 3);
    if (ido1 < 10)
        return fail(CodeFault::FirstLevel, 0);
    if (kei1 < 10)
        return fail(CodeFault::FirstLevel, 2);
    // Both parts lie between 10 and 99, so the cell named always falls inside the area: 99 × 320 +
    // 319 is 31999.
    QuarterCell sw{std::int64_t{ido1} * 320, std::int64_t{kei1} * 320};
    Level level = Level::First;

    if (n >= 6) {
        for (std::size_t k = 4; k < 6; ++k)
            if (digitAt(code, k) > 7)
                return fail(CodeFault::SecondLevel, k);
        sw.row += digitAt(code, 4) * kSecondCells;
        sw.column += digitAt(code, 5) * kSecondCells;
        level = Level::Second;
    }
    // Inverse of the 1 to 4 numbering in codeDigitsOf: 3 adds (3 - 1) / 2 = 1 step of rows and (3
    // - 1) % 2 = 0 of columns.
    const auto subCell = [&sw](int number, int cells) { // 1 SW, 2 SE, 3 NW, 4 NE
        sw.row += (number - 1) / 2 * cells;
        sw.column += (number - 1) % 2 * cells;
    };
    const auto oneToFour = [&code](std::size_t k) { return digitAt(code, k) >= 1 && digitAt(code, k) <= 4; };

    if (n == 7) {
        if (!oneToFour(6))
            return fail(CodeFault::FivefoldDigit, 6);
        subCell(digitAt(code, 6), kFivefoldCells);
        level = Level::Fivefold;
    } else if (n == 9 && code[8] == '5') {
        // A ninth digit of 5 can't be a half-mesh digit, which is what tells the two kinds of
        // 9-digit code apart.
        for (std::size_t k = 6; k < 8; ++k) {
            const int v = digitAt(code, k);
            if (form == TwofoldForm::RowColumn && v > 4)
                return fail(CodeFault::TwofoldRowColumn, k);
            if (form == TwofoldForm::EvenDigits && v % 2 != 0)
                return fail(CodeFault::TwofoldOdd, k);
        }
        // Both forms reach the same corner: row 4 gives 4 × 8 = 32 cells, and even digit 8 gives 8
        // × 4 = 32.
        const int scale = form == TwofoldForm::EvenDigits ? kStandardCells : kTwofoldCells;
        sw.row += digitAt(code, 6) * scale;
        sw.column += digitAt(code, 7) * scale;
        level = Level::Twofold;
    } else if (n >= 8) {
        // Catches a bad ninth digit of a 9-digit code first, so HalfDigit below is reported only
        // for 10-digit codes.
        if (n == 9 && !oneToFour(8))
            return fail(CodeFault::NinthDigit, 8);
        // Third-level digits need no range check, since 0 to 9 are all valid. For 5339459234 the
        // row grows from 17120 by 36 here, then by 2 and 1 below, to 17159.
        sw.row += digitAt(code, 6) * kStandardCells;
        sw.column += digitAt(code, 7) * kStandardCells;
        level = Level::Standard;
        if (n >= 9) {
            if (!oneToFour(8))
                return fail(CodeFault::HalfDigit, 8);
            subCell(digitAt(code, 8), kHalfCells);
            level = Level::Half;
        }
        if (n == 10) {
            if (!oneToFour(9))
                return fail(CodeFault::QuarterDigit, 9);
            subCell(digitAt(code, 9), 1);
            level = Level::Quarter;
        }
    }
    c.level = level;
    c.southWest = sw;
    c.digits = std::string(code);
    return c;
}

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
    // Nothing is rounded: 7500 ms of arc prints as 07.50, and 5625 keeps its third decimal as
    // 05.625.
    const std::int64_t thousandths = secondsMas % 1000;
    if (thousandths % 10 == 0)
        appendDigits(out, thousandths / 10, 2);
    else
        appendDigits(out, thousandths, 3);
    out += '"';
    return out;
}

std::string decimalText(std::int64_t mas)
{
    // degrees × 10^9 = mas × 10^9 / 3600000 = mas × 2500 / 9, rounded half up.
    const std::int64_t nano = (mas * 5000 + 9) / 18;
    std::string out;
    appendDigits(out, nano / 1000000000, 1);
    out += '.';
    // Padding to nine digits keeps the zeros after the point; 278 becomes 0.000000278.
    appendDigits(out, nano % 1000000000, 9);
    return out;
}

} // namespace mesh::jis
