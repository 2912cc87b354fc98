// Exact regional mesh arithmetic on whole numbers: the quarter-cell grid, the six codes of a
// cell in both ways of writing the 2× code, and the cell that a code names.
#pragma once

#include "angle_units.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mesh::jis {

// The grid of the smallest cells (7.5″ × 11.25″), counted from 0° N and from 100° E:
//   row    = floor(latitude / 7.5″)             = floor(latitude in degrees × 480)
//   column = floor((longitude − 100°) / 11.25″) = floor((longitude in degrees − 100) × 320)
// A point on a cell edge therefore belongs to the cell north or east of the edge.
// Every level is a whole number of these cells, so all its arithmetic stays in integers.
struct QuarterCell {
    std::int64_t row = 0;
    std::int64_t column = 0;
    friend bool operator==(const QuarterCell&, const QuarterCell&) = default;
};

// Rows and columns whose first-level parts have two digits (10 to 99): latitudes from 6°40′ to
// below 66°40′ and longitudes from 110° to below 200°. Codes are defined here only.
inline constexpr std::int64_t kFirstIndex = 3200;
inline constexpr std::int64_t kEndIndex = 32000;

bool inArea(QuarterCell q);

// The cell of a position given in whole hundredths of a second (latitude, longitude); exact.
QuarterCell cellOfHundredths(std::int64_t latitude, std::int64_t longitude);

// The mesh digits of a cell, as the window's working state names them.
struct Digits {
    int ido1, kei1; // first level, 10..99 inside the area
    int ido2, kei2; // second level, 0..7
    int ido3, kei3; // third level, 0..9
    int ido4, kei4; // quarter inside the third level, 0..3 from the south and from the west
};
Digits digitsOf(QuarterCell q); // requires inArea(q)

// How a 2× code writes its row and column inside the second-level cell.
enum class TwofoldForm {
    RowColumn,  // the windows: row and column 0..4
    EvenDigits, // the standard and the national statistics: the even third-level digits of the
                // south-west corner, 0, 2, 4, 6, 8
};

// The six codes shown for a position: second level, 5×, 2×, standard, half, quarter.
// Requires inArea(q).
std::array<std::string, 6> codesOf(QuarterCell q, TwofoldForm form);

// The same six codes in place, for callers that must not allocate: code i is codes[i].
struct CodeDigits {
    std::array<std::array<char, 10>, 6> text;
    std::array<std::size_t, 6> size;
    std::string_view operator[](std::size_t i) const { return {text[i].data(), size[i]}; }
};
CodeDigits codeDigitsOf(QuarterCell q, TwofoldForm form); // requires inArea(q)

enum class Level { First, Second, Fivefold, Twofold, Standard, Half, Quarter };

// A level's name as the help window writes it, e.g. "5倍地域メッシュ" (UTF-8).
std::string_view levelName(Level level);
// Its size in quarter cells (rows south–north, columns west–east).
int levelRows(Level level);
int levelColumns(Level level);

// Why a text is not the code of a cell.
enum class CodeFault {
    None,
    Empty,
    NotDigits,       // a character other than a digit before the extension
    Length,          // not 4, 6, 7, 8, 9 or 10 digits
    FirstLevel,      // a first-level part below 10
    SecondLevel,     // a second-level digit 8 or 9
    FivefoldDigit,   // the 5× digit outside 1..4
    TwofoldRowColumn,// a 2× row or column digit outside 0..4 (the windows' form)
    TwofoldOdd,      // an odd 2× digit (the even-digit form)
    NinthDigit,      // a 9-digit code ending in neither 1..4 (half) nor 5 (2×)
    HalfDigit,       // the half-mesh digit outside 1..4
    QuarterDigit,    // the quarter-mesh digit outside 1..4
    Extension,       // the text after the digits is not ".", an elevation code and/or "N"
};

// A code read back into its cell.
struct CodeCell {
    CodeFault fault = CodeFault::None;
    std::size_t faultAt = 0;  // 0-based index of the offending character in the text
    Level level = Level::First;
    QuarterCell southWest;    // the cell's south-west quarter cell
    std::string digits;       // the code without its extension
    bool hasElevationCode = false;
    std::int64_t elevationCode = 0; // the number after "." (the elevation's hundreds, div 100)
    bool tokyo = false;             // ends in the datum mark "N"
};

// Reads a code: 4, 6, 7, 8, 9 or 10 digits, optionally followed by the extension as the
// windows write it: "." with an elevation code (two digits or more without a leading zero
// beyond the two, or "-" and digits without one; "." alone as the window may show it), then
// optionally the datum mark "N"; or "N" alone. Not ".N", ".1", ".011", ".-0". The 9-digit code ending in "5" is read in the given 2× form. Never throws;
// on failure fault names the first thing wrong and faultAt where it is.
CodeCell readCode(std::string_view text, TwofoldForm form);

// Positions in milliseconds of arc (exact for every corner and centre of every level):
// latitude from 0° N, longitude from 0° E.
inline std::int64_t latitudeMas(std::int64_t row) { return row * units::kMasPerQuarterRow; }
inline std::int64_t longitudeMas(std::int64_t column)
{
    return units::kGridWestDegrees * units::kMasPerDegree + column * units::kMasPerQuarterColumn;
}

// 37°12'07.50" style text of a non-negative angle in milliseconds of arc: degrees widened with
// leading zeros to degreeDigits (2 for a latitude, 3 for a longitude, as the windows' boxes
// write them), two-digit minutes and seconds, and two or three decimals of the second, exact.
std::string dmsText(std::int64_t mas, int degreeDigits);
// Decimal degrees with nine decimals, rounded half up (the value is not negative).
std::string decimalText(std::int64_t mas);

} // namespace mesh::jis
