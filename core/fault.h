// The one table of the model's faults: what can be wrong with a position text, a code or a
// request, and one function that says it in Japanese or English. Every presenter prints from it
// (meshcode's messages, the database's errors), so the same mistake reads the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mesh {

enum class Language { Japanese, English };

// The Japanese or the English text.
inline std::string_view tr(Language l, std::string_view japanese, std::string_view english)
{
    return l == Language::Japanese ? japanese : english;
}

enum class Fault : std::uint8_t {
    None,

    // A position text (latitude or longitude).
    PositionEmpty,   // nothing but blanks
    PositionSyntax,  // a character no position text has at that place
    MinutesRange,    // minutes of 60 or more
    SecondsRange,    // seconds of 60 or more
    PackedNumber,    // a bare number of four or more whole digits: packed degrees-minutes-seconds
                     // or decimal degrees, nobody can tell
    OutsideArea,     // a position or cell outside the area of mesh codes

    // A number that is not a position text (a box corner, a coordinate in a GeoJSON file).
    NumberSyntax,

    // A code.
    CodeEmpty,
    CodeCharacter,    // a character other than a digit before the extension
    CodeLength,       // not 4, 6, 7, 8, 9, 10 or 11 digits
    FirstLevelPart,   // a first-level part below 10
    SecondLevelDigit, // a second-level digit 8 or 9
    FivefoldDigit,    // the 5× digit outside 1..4
    TwofoldRowColumn, // a 2× row or column digit outside 0..4 (the windows' form)
    TwofoldOdd,       // an odd 2× digit (the standard's even-digit form)
    NinthDigit,       // a 9-digit code ending in neither 1..4 (half) nor 5 (2×)
    HalfDigit,        // the half-mesh digit outside 1..4
    QuarterDigit,     // the quarter-mesh digit outside 1..4
    EighthDigit,      // the 1/8-mesh digit outside 1..4
    CodeExtension,    // the text after the digits is not ".", an elevation code and/or "N"

    // A request.
    LevelMismatch, // a level that does not fit the request (a parent finer than the cell, …)
    TooManyCells,  // more cells than the limit
    Stopped,       // the caller asked the work to stop before it was done

    // A position: a latitude beyond ±90°, no place at all (OutsideArea is a place without a cell).
    LatitudeRange,

    // A request (the text is what was asked for: the level key, the mode, the number of steps).
    LevelUnknown,  // a level key that is none of 1, 2, 5x, 2x, 3, 4, 5, 6
    LevelsDiffer,  // two codes of different levels where one level is needed (steps between them)
    NotCoarser,    // a parent's level that does not hold the cell (5x and 2x do not hold each other)
    NotFiner,      // a level that does not divide the cell into whole cells
    NoParent,      // a first-level cell asked for the level above it
    StepsNegative, // a number of steps below 0
    NeighboursDistance, // neighbours asked within 0 steps: they lie 1 step away or more
    ModeUnknown,   // a cover mode that is none of overlap, centre (center), inside

    // An area: a box (south, west, north, east) or the coordinates of a geometry. The text is the
    // side or coordinate at fault where one is.
    LongitudeRange, // a longitude outside -180° to 360° (east longitudes run past 180° to 200°)
    BoxSouthNorth,  // the south lies north of the north
    BoxWestEast,    // the west lies east of the east
    AreaOutside,    // the whole area lies outside the area that has codes
    NotDegrees,     // coordinates beyond any longitude and latitude: another coordinate system
    GeometryType,   // a geometry that has no area (a point, a line): text is its type name

    // A request again (kept after the others so that every name keeps its number).
    TwofoldFormUnknown, // a 2x form that is none of standard, row-column

    // A GeoJSON text that is no JSON (the text is what is quoted: the character expected).
    JsonTrailingText,      // more text after the one value
    JsonCharacterExpected, // a ':', ',', ']' or '}' missing: text is the character
    JsonDepth,             // arrays and objects nested deeper than the reader goes
    JsonTextEnds,          // the text ends where a value should be
    JsonMemberName,        // an object's member without a name in double quotes
    JsonValue,             // no JSON value at all (a word, a quote of another kind)
    JsonStringLineBreak,   // a line break inside a string
    JsonStringOpen,        // a string that is never closed

    // A GeoJSON text whose objects are not GeoJSON's (the text is what is quoted, where one is).
    GeojsonObject,             // the text is no object
    GeojsonTypeMissing,        // an object without a string "type"
    GeojsonFeaturesMissing,    // a FeatureCollection without a "features" array
    GeojsonFeatureExpected,    // a member of "features" that is no Feature
    GeojsonGeometryMissing,    // a Feature without "geometry" (null is a geometry of none)
    GeojsonGeometryTypeMissing, // a geometry without a string "type"
    GeojsonGeometriesMissing,  // a GeometryCollection without a "geometries" array
    GeojsonCoordinatesMissing, // a Polygon or MultiPolygon without "coordinates": text is its type
    GeojsonPolygonArray,       // a polygon of a MultiPolygon that is no array
    GeojsonRingShort,          // a ring of fewer than four positions
    GeojsonPosition,           // a position that is not two numbers or more
    GeojsonRingsMissing,       // a polygon without rings
    GeojsonCrsForm,            // a crs member of another form than a name: its system is unknown
    GeojsonCrs,                // a crs naming no longitude/latitude system of the grid: text is the name

    // A number of a position or an area with more significant digits than exact arithmetic
    // takes in bounded time (exact::kMostSignificantDigits): text is the number.
    DigitsTooMany,
};

// The fault's name as every surface reports it beside its words ("BoxSouthNorth"), so that
// callers and tests can tell faults apart without reading sentences. Stable across versions.
std::string_view faultName(Fault fault);
// The last fault of the table, for callers that walk it.
inline constexpr Fault kLastFault = Fault::DigitsTooMany;

// A fault and where it lies in the text that was read: the 0-based byte (UTF-8) or unit (UTF-16)
// index of the first thing wrong; for CodeLength the number of digits.
// Which axis of a position pair a fault lies in, where it lies in one.
enum class Axis : std::uint8_t { None, Latitude, Longitude };

struct FaultAt {
    Fault fault = Fault::None;
    std::size_t at = 0;
    Axis axis = Axis::None;
};

// A refusal of a request or an area: the fault, and the value it is about as the description
// quotes it (a level key, a number of steps, a box's side, a coordinate).
struct Refusal {
    FaultAt fault;
    std::string value;
    // A box only: its four numbers taken as west, south, east, north (the order of GeoJSON and of
    // many GIS programs) make a box that passes, so a surface may suggest that order.
    bool swappedPasses = false;

    explicit operator bool() const { return fault.fault != Fault::None; }
    std::string describe(Language language) const;
};

// What is wrong, in one line: "the quarter mesh digit 5 is not 1 to 4". `text` is what was read
// (UTF-8, and fault.at a byte index into it); what is quoted of it is escaped and cut as
// quotedInput does, and places are counted in characters. Empty for Fault::None.
std::string describeFault(const FaultAt& fault, std::string_view text, Language language);
// The kind of fault alone, without the input it is about, for a summary that counts many of one
// kind ("minutes of 60 or more").
std::string describeFaultKind(Fault fault, Language language);

// What to do about it, where the model can say that apart from any one surface (the order of a
// box's sides, the coordinate system to transform to); empty for most faults. A surface may add
// its own example (an option, a function) after it.
std::string_view faultHint(Fault fault, Language language);

// Input quoted in a message: short, on one line, and harmless to a terminal. Between double
// quotes: control characters and bytes that are no UTF-8 written as \n, \r, \t or \xNN, cut after
// about 40 bytes on a character boundary with "..." to show the cut.
std::string quotedInput(std::string_view text);
// The same without the quotes.
std::string escapedInput(std::string_view text);
// A count or line number in a message: the shortest decimal text.
std::string numberText(std::uint64_t v);
// A double in a message: the shortest decimal text that reads back as it ("90.1"), or "nan",
// "inf", "-inf".
std::string doubleText(double v);

} // namespace mesh
