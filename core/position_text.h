// The reader of one coordinate as people and files write it: decimal degrees ("35.681236") or
// degrees, minutes and seconds by their marks ("35°44'5.4\"", "35度44分5.4秒"), to an exact angle
// or a fault. Nothing is rounded on the way in: the cell of a position on a cell edge comes out
// of the exact value, and a double is made once, at the end, when a caller asks for one.
//
// The texts read, as a contract:
//
//   blanks     Characters at or below U+0020 and the ideographic space U+3000. Any number of
//              them before and after the position, and after a mark; nowhere else.
//   width      Full-width forms read as their NFKC images: ０-９, ＋, －, ．, ｅ, Ｅ, ＇, ＂ and
//              the ideographic space. U+2212 (minus sign) is not a hyphen-minus under NFKC and
//              is refused like any other letter.
//   sign       "+" or "-" first, once; it signs the whole angle ("-35°30'" is -35.5°).
//   number     Digits, optionally "." and digits, at least one digit: "35", "35.5", ".5", "5.".
//              Any width, leading zeros included.
//   decimal    A number and nothing else, optionally followed by "e" or "E", a sign and digits,
//              the exponent at most 1000 either way: degrees. Four or more digits before the
//              point ("3540", "354030.5", "0035.5") without an exponent is PackedNumber: it could
//              as well be packed degrees, minutes and seconds. With an exponent it cannot be,
//              and is read ("3.54e3" is 3540°).
//   marked     A number and a degree mark, then optionally a number and a minute mark, then
//              optionally a number and a second mark, in that order (minutes may be left out:
//              "35°30\"" is 35°0'30"). The last number may go without its mark, and then
//              counts in the unit after the mark before it ("35°44'5.4", "35°44"). Only the
//              last number may have a point. No exponent.
//              degree mark  ° (U+00B0), 度
//              minute mark  ' ＇ ′ (U+2032), 分
//              second mark  " ＂ ″ (U+2033), 秒, and two like minute marks in a row: '' or ′′
//                           (″ is ′′ under NFKC, '' is how a keyboard types it)
//
//   Read:      35.681236   -35.5   +35.5   3.5681236e1   " 35.5 "   .5   5.   ３５．６８１２３６
//              35°44'5.4"   35°4'30"   135°0'0"   035°04'05"   35° 44' 5.4"   35°44′5.4″
//              35°44'5.4''   35度44分5.4秒   35°44'5.4   35°44   35°44.5'   35.5°   3540°
//   Refused:   ""  "  "                      PositionEmpty
//              3540   354030.5   1394030     PackedNumber
//              35°60'   35°60.0'   35°60     MinutesRange
//              35°59'60"   35°59'60          SecondsRange
//              35.5°30'   44'30"   35e1°   35°44'5e1"   35 44   35,5   35N   −35   35°5"44'
//              35 °   - 35   35'' (no degrees)   1e1001                     PositionSyntax
//              a number of more than 10,000 significant digits (exact::kMostSignificantDigits;
//              leading and trailing zeros do not count)                         DigitsTooMany
//
// Where a fault lies (FaultAt::at, in bytes of UTF-8 or units of UTF-16):
//   PositionEmpty   0.
//   PackedNumber    the start of the number: its sign, or its first digit.
//   MinutesRange,   the first unit of that number. A field is checked when it ends, at its mark
//   SecondsRange    or at the end of the text, so "35°60'x" is MinutesRange.
//   PositionSyntax  the length of the longest beginning of the text that some text above
//                   begins with: the first unit that cannot be there (the text's end, before
//                   its trailing blanks, when the text stops too early). "35 x" faults at the
//                   "x" (3), since "35 " is the start of a position; "- 35" at the blank (1).
//                   Invalid UTF-8 faults at its first byte.
//
// The reader has no axis: a latitude of 135° or a longitude of 3540° is read, and judging the
// range is the caller's business. Hemisphere letters are not read, for the same reason.
#pragma once

#include "core/exact_decimal.h"
#include "core/fault.h"

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::position {

// An angle exactly, in seconds of arc: degrees × 3600 is a terminating decimal for decimal degrees
// and for degrees, minutes and decimal seconds alike. Negative south and west of the origin.
// The digits and exponent are not kept in lowest terms; compare values with exact::compare.
struct Angle {
    exact::Decimal seconds;
};

// The ASCII character a full-width form reads as, its NFKC image: U+FF01 to U+FF5E are U+0021 to
// U+007E (０ is '0', ， is ','), the ideographic space U+3000 is a space; 0 for any other
// character. The reader takes the images it has a use for (the "width" line above); a reader of
// other numbers (a sum's values with thousands separators) takes the same images.
constexpr char fullWidthImage(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<char>(c - 0xFF01 + 0x21); // the forms block mirrors ASCII
    return c == 0x3000 ? ' ' : '\0';
}

// The angle is meaningful only when fault.fault is Fault::None (it is zero otherwise).
struct AngleRead {
    FaultAt fault;
    Angle angle;
};

AngleRead readAngle(std::u16string_view text);
// The same for UTF-8 bytes; indexes count bytes.
AngleRead readAngle(std::string_view utf8);

// floor(degrees × perDegree), exactly, for any perDegree: 960 rows or 640 columns of eighth
// cells, 360000 hundredths of a second.
exact::Int floorTimes(const Angle& a, std::int64_t perDegree);

// The everyday position, plain decimal degrees such as "35.681236": an optional sign, one to
// three digits, optionally a point and up to twelve digits, and nothing else (no blanks, no
// exponent). readAngle reads each such text to digits × 10^-decimals degrees; this is the same
// reading in machine integers, for callers that need nothing but floors of it.
struct PlainDegrees {
    std::int64_t digits = 0; // signed, every digit as written: below 10^15 in magnitude
    int decimals = 0;        // 0 to 12
};
// The degrees of a plain decimal text, or none for any other text (readAngle may still read it).
std::optional<PlainDegrees> readPlainDegrees(std::string_view text);

// floor(degrees × PerDegree), or none when it would not fit 64 bits. PerDegree is a template
// argument so that every division here is by a constant, which compilers make a multiplication.
template <std::int64_t PerDegree>
std::optional<std::int64_t> floorTimes(const PlainDegrees& d)
{
    static_assert(PerDegree > 0);
    // The degrees in units of 10^-12, times PerDegree / 10^12 in lowest terms (9 / 25000000 for
    // hundredths of a second).
    constexpr std::int64_t kPico = 1000000000000;
    constexpr std::int64_t kCommon = std::gcd(PerDegree, kPico);
    constexpr std::int64_t kScale[] = {1000000000000, 100000000000, 10000000000, 1000000000, 100000000, 10000000,
                                       1000000,       100000,       10000,       1000,       100,       10, 1};
    if (d.decimals < 0 || d.decimals > 12)
        return std::nullopt;
    std::int64_t product = 0;
    if (__builtin_mul_overflow(d.digits, kScale[d.decimals], &product) ||
        __builtin_mul_overflow(product, PerDegree / kCommon, &product))
        return std::nullopt;
    constexpr std::int64_t kDen = kPico / kCommon;
    const std::int64_t q = product / kDen;
    return product % kDen < 0 ? q - 1 : q; // toward minus infinity
}

// The double nearest the exact degrees, a tie to the even one. Zero is +0; a value too small for
// the smallest subnormal gives a zero of its sign, one beyond the largest double an infinity.
double nearestDegrees(const Angle& a);

// A text that readAngle reads back as exactly the same angle, in UTF-8: the shortest plain
// decimal degrees when the degrees are a terminating decimal ("35.681236", "-0.5"), with a
// degree mark after four or more whole digits so that it never reads as packed ("3540.5°");
// otherwise whole degrees and minutes and the exact decimal seconds ("35°44'5.4\"",
// "-139°29'57.5\"").
std::string angleText(const Angle& a);

} // namespace mesh::position
