// The calculations behind the SQL functions, on plain values only: no function here throws, and
// every result is trivially destructible. The server reports an error by a long jump out of the
// calling function; with nothing here owning memory or needing a destructor, that jump can never
// skip C++ clean-up. Inputs are the texts and doubles the server hands over; nothing is kept.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mesh::sql {

// What goes wrong that is no fault of the input's but the server's own business: a geometry of
// the wrong kind for a point function, the empty point, memory, and the engine's own faults.
enum class Local : std::uint8_t {
    None,
    NotPoint,    // point code: the geometry is of another type (Problem::at its WKB type number)
    EmptyPoint,  // point code: the empty point, which has no position and so no cell
    BadGeometry, // polygon cover: a polygon or multipolygon whose bytes or coordinates do not read
    Memory,      // no memory for the result
    Internal,    // anything else the engine reported
};

// The model's English words for a fault: one line, cut to fit (descriptions are short; what
// they quote of the input is cut at about 40 bytes).
inline constexpr std::size_t kDescriptionCapacity = 256;

// Why a calculation gave no result: a fault of the model's table, or a Local one. `at` is the
// model's place (a byte index into the text, the side of a box), `item` which argument or list
// element the fault is about (0 latitude and 1 longitude, 0 and 1 the two codes of a distance,
// the place of a code in a list). The description is written when the fault is found, while
// the text it quotes is at hand.
struct Problem {
    mesh::Fault fault = mesh::Fault::None;
    Local local = Local::None;
    std::size_t at = 0;
    std::size_t item = 0;
    bool swappedPasses = false; // a box: its numbers as west, south, east, north would pass
    std::uint64_t cells = 0;    // TooManyCells: how many the request holds, 0 where it is not told
    char description[kDescriptionCapacity] = {};

    explicit operator bool() const { return fault != mesh::Fault::None || local != Local::None; }
};

// How every SQL function reads a code: the standard's 2x form, and the windows' extension
// ("53394611.12N") allowed and left out of the answer, so codes copied from the windows work.
inline constexpr grid::CodeForm kCodeForm{grid::TwofoldForm::EvenDigits, true};

// An argument as a message quotes it, as meshcode's messages do: control characters and bytes
// that are no UTF-8 escaped, cut after about 40 bytes with "..."; written into buf with a
// terminating NUL (kShownCapacity holds any). A value of 100,000 characters never reaches the
// client or the server's log whole.
inline constexpr std::size_t kShownCapacity = 256;
void shown(std::string_view text, char* buf, std::size_t capacity) noexcept;

// A code: up to 11 digits, and a terminating NUL.
inline constexpr std::size_t kCodeCapacity = 12;
struct Code {
    char text[kCodeCapacity] = {};
    std::uint8_t length = 0;
};

struct CodeResult {
    Problem problem;
    Code code; // a code or a level name
};

// The code of the cell at the level that holds the position. The decimal texts are read exactly
// (digits, an optional sign, point and exponent); the doubles are exact on their values. A point
// on a cell edge belongs to the cell north or east of it.
CodeResult codeOfDecimal(std::string_view latitude, std::string_view longitude, std::string_view level) noexcept;
CodeResult codeOfDegrees(double latitude, double longitude, std::string_view level) noexcept;
// The same for position texts as people and files write them, read by the coordinate reader
// (decimal degrees, degrees-minutes-seconds by their marks, full-width forms), exactly.
CodeResult codeOfTexts(std::string_view latitude, std::string_view longitude, std::string_view level) noexcept;
// The same for a 2D point in well-known binary (either byte order), longitude first, exact on its
// doubles. Another geometry type is Local::NotPoint; the empty point (NaN, NaN) Local::EmptyPoint;
// one NaN or infinite coordinate NumberSyntax.
// The point's coordinates come back whenever it is a point, for a message to quote.
struct PointCodeResult {
    CodeResult result;
    double latitude = 0, longitude = 0;
};
PointCodeResult codeOfWkbPoint(const unsigned char* wkb, std::size_t size, std::string_view level) noexcept;
// The name of a 2D WKB geometry type as PostGIS's GeometryType() writes it ("POLYGON"); null for a
// number that is none.
const char* wkbTypeName(std::uint32_t type) noexcept;

// The standard's code of a code whose 2x code is in the named form ("standard" or "row-column"),
// the windows' extension left out.
CodeResult standardCodeOf(std::string_view code, std::string_view twofoldForm) noexcept;

// The level name of a code ("1", "2", "5x", "2x", "3", "4", "5", "6").
CodeResult levelOf(std::string_view code) noexcept;
// The code of the cell of the coarser level that holds it; the code itself at its own level.
CodeResult parentOf(std::string_view code, std::string_view level) noexcept;

// South, west, north, east in degrees: the doubles nearest the exact corners.
struct BoundsResult {
    Problem problem;
    double south = 0, west = 0, north = 0, east = 0;
};
BoundsResult boundsOf(std::string_view code) noexcept;

// The double nearest the exact centre.
struct PointResult {
    Problem problem;
    double latitude = 0, longitude = 0;
};
PointResult centreOf(std::string_view code) noexcept;
// The position of two texts as the coordinate reader reads them (as codeOfTexts does): the doubles
// nearest the exact angles. A latitude beyond ±90° is LatitudeRange; a place outside the coded
// area is still a position.
PointResult positionOfTexts(std::string_view latitude, std::string_view longitude) noexcept;

// Asked during long work, when given; true ends it with Stopped, so that the server can serve a
// cancel and the work may start again.
using Interrupted = bool (*)() noexcept;

// Lists of cells come back as code numbers (a code's digits read as one number; codes have no
// leading zero) in memory from `allocate`, which returns null when it has none.
using Allocate = void* (*)(std::size_t bytes, void* context) noexcept;
struct CodeList {
    Problem problem;
    std::uint64_t* numbers = nullptr;
    std::size_t count = 0;
};
// Cells of the finer level inside the code's cell, in code order.
CodeList childrenOf(std::string_view code, std::string_view level, Allocate allocate, void* context) noexcept;
// The up to eight cells around it, in code order; fewer at the edge of the coded area.
CodeList neighboursOf(std::string_view code, Allocate allocate, void* context) noexcept;
// Cells of the level that overlap the box by more than zero area, in code order. The box's
// sides are exact decimal texts, checked first as every surface checks a box (grid::checkBox:
// the order south, west, north, east, the ranges, the coded area); more than maxCells cells is
// TooManyCells.
CodeList coverBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east,
                  std::string_view level, std::uint64_t maxCells, Allocate allocate, void* context) noexcept;
// The same for the area of a polygon or multipolygon in well-known binary (2D, either byte
// order), read exactly on the doubles' values: longitude first, as GIS writes it. interrupted,
// when given, is asked during the work; true ends it with Stopped. The coordinates are checked
// first (grid::checkPolygons): degrees, not metres nor latitude first; another geometry type is
// GeometryType naming it; bytes that do not read as a polygon are Local::BadGeometry.
// It is asked while the geometry is read, while edges are built and row by row.
CodeList coverWkb(const unsigned char* wkb, std::size_t size, std::string_view level, std::uint64_t maxCells,
                  Allocate allocate, void* context, Interrupted interrupted = nullptr) noexcept;

// The cells of the code's level exactly k steps from it (ring) or at most k (disk, the cell
// itself included), a step going to any of the eight cells around, across first-level edges;
// cut at the edges of the coded area, in code order. A negative k is StepsNegative.
CodeList ringOf(std::string_view code, std::int64_t k, std::uint64_t maxCells, Allocate allocate, void* context,
                Interrupted interrupted = nullptr) noexcept;
CodeList diskOf(std::string_view code, std::int64_t k, std::uint64_t maxCells, Allocate allocate, void* context,
                Interrupted interrupted = nullptr) noexcept;
struct DistanceResult {
    Problem problem;
    std::int64_t steps = 0;
};
// The steps between two cells of one level: the larger of the row and column differences.
DistanceResult distance(std::string_view a, std::string_view b) noexcept;

// Cover modes by name: "overlap", "centre" (or "center"), "inside"; the calls above without one
// overlap.
CodeList coverBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east,
                  std::string_view level, std::string_view mode, std::uint64_t maxCells, Allocate allocate,
                  void* context) noexcept;
CodeList coverWkb(const unsigned char* wkb, std::size_t size, std::string_view level, std::string_view mode,
                  std::uint64_t maxCells, Allocate allocate, void* context, Interrupted interrupted = nullptr) noexcept;

// The fewest cells covering exactly the codes' cells (any levels), climbing
// 1 > 2 > 5x > 3 > 4 > 5 > 6; a 2x cell counts as its four third-level cells. In the order of the
// code texts. A bad code is its fault with Problem::item its place in the list.
CodeList compact(const std::string_view* codes, std::size_t count, Allocate allocate, void* context,
                 Interrupted interrupted = nullptr) noexcept;
// The cells of the level that make up the codes' cells, each once, in code order. A code whose
// cell does not hold whole cells of the level is NotFiner with Problem::item its place;
// more than maxCells cells is TooManyCells.
CodeList uncompact(const std::string_view* codes, std::size_t count, std::string_view level, std::uint64_t maxCells,
                   Allocate allocate, void* context, Interrupted interrupted = nullptr) noexcept;

// The cell's area in km² on GRS80 with rhumb-line sides (GeographicLib); NaN in a build without it.
struct AreaResult {
    Problem problem;
    double squareKilometres = 0;
};
AreaResult areaOf(std::string_view code) noexcept;

// The union of the codes' cells as a MultiPolygon in well-known binary (little-endian, 2D,
// longitude first), one polygon for each set of cells joined by their sides, exteriors
// counter-clockwise and holes clockwise. The cells split to the finest size given may be
// maxCells at most (TooManyCells). An empty list gives an empty MultiPolygon.
struct Bytes {
    Problem problem;
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
};
Bytes dissolveWkb(const std::string_view* codes, std::size_t count, std::uint64_t maxCells, Allocate allocate,
                  void* context, Interrupted interrupted = nullptr) noexcept;

// The text of a code number.
Code codeText(std::uint64_t number) noexcept;

} // namespace mesh::sql
