// The model of one position: its working texts in, every text, number and code the tools show
// out, or the field that could not be read and what had been produced up to there.
#pragma once

#include "core/edition.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mesh {

// The fixed-point text with four decimals of the coordinate line's decimal-degree form:
// "-" when x is negative and the kept digits are not all zero, the integer digits or "0",
// decimalSeparator, exactly four decimals. The digits come from an 18-digit decimal image of
// |x| taken in the 64-bit-significand format, rounded at the fifth decimal with 5 going up.
// Zero gives "0.0000" (with the given separator). Defined for every finite x; an infinity or
// NaN, which the calculation never has, gives the zero text as well.
std::u16string fourDecimals(double x, char16_t decimalSeparator);
// The same text appended to out, reusing its storage.
void appendFourDecimals(std::u16string& out, double x, char16_t decimalSeparator);


// How the coordinate line writes a position. The values are those of the format radio buttons.
enum class LineFormat : std::int32_t {
    None = 0,           // no format chosen yet: the line stays empty
    Packed = 1,         // 37.1225,139.2551: degrees, then minutes and seconds after the point
    Marked = 2,         // 37°12'25",139°25'51"
    DecimalDegrees = 3, // 37.2071,139.4308
};

struct CalculationSettings {
    Edition edition = Edition::Nordaq;
    LineFormat format = LineFormat::Marked;
    bool elevationOnLine = true;    // the elevation ends the coordinate line
    bool extension = true;          // "." and the elevation code (and the datum mark) end every code
    std::u16string_view datumMark;  // "N" for a position in the Tokyo datum (Velmor), else empty
    char16_t decimalSeparator = u'.';
};

// The working texts of a position: dd.mmsshh, ddd.mmsshh and metres (empty: no elevation).
struct WorkingTexts {
    std::u16string_view latitude;
    std::u16string_view longitude;
    std::u16string_view elevation;
};

// The mesh digits, each the truncation of a stored double product (see calculate).
struct MeshDigits {
    std::int32_t latitude1 = 0;  // latitude × 1.5: first level
    std::int32_t longitude1 = 0; // longitude − 100: first level
    std::int32_t latitude2 = 0;  // second level, 0..7 for a position in the area
    std::int32_t longitude2 = 0;
    std::int32_t latitude3 = 0;  // third level, 0..9
    std::int32_t longitude3 = 0;
    std::int32_t latitude4 = 0;  // quarter of the third-level cell from the south, 0..3
    std::int32_t longitude4 = 0; // and from the west
    friend bool operator==(const MeshDigits&, const MeshDigits&) = default;
};

// How far a calculation got: the field it could not read, or Complete.
enum class Stage { Latitude, Longitude, Elevation, Complete };

// Every result of a calculation. Which members hold a result depends on the stage reached:
//   always          latitudeText, longitudeText, latitudeBox
//   past Latitude   latitude, longitudeBox
//   past Longitude  longitude
//   Complete        everything
// Members that were not reached keep what an earlier calculation into the same value left.
struct Outcome {
    Stage stage = Stage::Latitude;
    bool complete() const { return stage == Stage::Complete; }

    std::u16string latitudeText;  // the working text widened with zeros to 9 characters
    std::u16string latitudeBox;   // " 37°12'25.52\"": what the latitude box shows
    double latitude = 0;          // degrees, the double nearest the exact value of the pieces
    std::u16string longitudeText; // widened to 10 characters
    std::u16string longitudeBox;  // "139°25'51.02\""
    double longitude = 0;
    std::int32_t elevation = 0;   // whole metres, 9999 without an elevation
    std::u16string elevationCode; // two digits or more: the elevation's hundreds (extension on)
    std::u16string extension;     // what follows every code: "." code and datum mark, or empty
    std::u16string line;          // the coordinate line
    std::size_t coordinatesEnd = 0; // where the line's coordinates end and ",elevation" begins
    MeshDigits digits;
    double latitudeRest = 0;      // the last product of the digit steps: quarters × 4 and fraction
    double longitudeRest = 0;
    std::u16string standardCode;  // the six first digits, no extension
};

// The digit steps on the degrees: × 1.5 (− 100), then × 8, × 10 and × 4 on the fraction, each
// product rounded to a double and stored before it is truncated; a position on a cell edge can
// therefore land in the cell south or west of it. Requires first-level parts (latitude × 1.5 and
// longitude − 100) inside (−2^31 − 1, 2^31).
struct DigitSteps {
    MeshDigits digits;
    double latitudeRest = 0;  // the last product of each side's steps
    double longitudeRest = 0;
};
DigitSteps digitSteps(double latitude, double longitude);
// The standard code of the digits: first, second and third level, latitude before longitude.
void appendStandardCode(std::u16string& out, const MeshDigits& digits);

// Runs the calculation into out, reusing its storage: the boxes' texts, the degrees, the elevation
// and its code, the coordinate line, then the digit steps and the standard code. Never throws but
// for allocation failure.
void calculate(const WorkingTexts& texts, const CalculationSettings& settings, Outcome& out);

// The same calculation for a position in whole hundredths of a second (not negative, below 100°
// of latitude and 1000° of longitude), as if its working texts dd.mmsshh and ddd.mmsshh had been
// given: the same results, without reading the texts.
void calculateHundredths(std::int64_t latitude, std::int64_t longitude, std::u16string_view elevation,
                         const CalculationSettings& settings, Outcome& out);

// The six codes: second level, 5×, 2× (row and column 0..4 of the 2× cell), standard, half and
// quarter mesh, each followed by the extension.
struct CodeTexts {
    std::array<std::u16string, 6> codes;
    std::int32_t half = 0;    // the half-mesh digit, 1..4 inside the area
    std::int32_t quarter = 0; // the quarter-mesh digit; previousQuarter when the half digit is not 1..4
};

// The codes of the given digits and standard code (as a calculation left them, or as they were
// before any). previousQuarter stands for a quarter digit that negative quarter indexes leave
// undefined. Reuses out's storage.
void codeTexts(std::u16string_view standardCode, const MeshDigits& digits, std::int32_t previousQuarter,
               std::u16string_view extension, CodeTexts& out);

// A typed coordinate as the working text: trimmed, every double quote, full stop and apostrophe
// removed, and every "ｰ" and "°" made a full stop (in that order, so the full stops left are
// those that stand for a degree mark).
std::u16string normalizeCoordinate(std::u16string_view typed);
void normalizeCoordinate(std::u16string_view typed, std::u16string& out);

} // namespace mesh
