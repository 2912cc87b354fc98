// Every level of the JIS X 0410 regional mesh on one exact grid of 1/8 cells: codes, bounds,
// parents, children, neighbours, and the cells that cover a box or a polygon.
//
// Everything is strict JIS: a point on a cell edge belongs to the cell north or east of it, the
// 2× code is the even third-level digits of its south-west corner followed by "5", and codes
// exist only where both first-level parts have two digits (6°40′ N to below 66°40′ N, 110° E to
// below 200° E). No function throws for bad input: faults come back as values.
#pragma once

#include "core/exact_decimal.h"
#include "core/fault.h"
#include "core/position_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::grid {

enum class Level : std::uint8_t { First, Second, Fivefold, Twofold, Standard, Half, Quarter, Eighth };

inline constexpr std::array<Level, 8> kLevels = {Level::First,    Level::Second, Level::Fivefold, Level::Twofold,
                                                 Level::Standard, Level::Half,   Level::Quarter,  Level::Eighth};

// The key a user types for a level: "1" (80 km), "2" (10 km), "5x" (5 km), "2x" (2 km), "3" (1 km),
// "4" (500 m), "5" (250 m), "6" (125 m). Display names are the presenters' business.
std::string_view levelKey(Level level);
std::optional<Level> levelOfKey(std::string_view key);
// Digits of a code: 4, 6, 7, 9, 8, 9, 10, 11.
int codeDigits(Level level);

// The 1/8 cell (3.75″ × 5.625″) is the unit of the grid, counted from 0° N and from 100° E:
//   row    = floor(latitude in degrees × 960)
//   column = floor((longitude in degrees − 100) × 640)
inline constexpr std::int64_t kAreaBegin = 6400; // first-level part 10, in 1/8 cells
inline constexpr std::int64_t kAreaEnd = 64000;  // first-level part 100
// 1/8 cells along each side of a cell of the level: 640, 80, 40, 16, 8, 4, 2, 1.
std::int64_t eighthsPerCell(Level level);
// Whether every cell of `fine` lies in one cell of `coarse` (coarse strictly larger). The 5×
// and 2× cells do not nest in each other.
bool nests(Level coarse, Level fine);

// A cell: its row and column counted in cells of its own level from 0° N and 100° E.
struct Cell {
    Level level = Level::First;
    std::int64_t row = 0;
    std::int64_t column = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

bool inArea(const Cell& cell);

// How a 2× code writes its row and column inside the second-level cell; either way it ends in "5".
enum class TwofoldForm : std::uint8_t {
    EvenDigits, // the standard and the national statistics: the even third-level digits of the
                // south-west corner, 0, 2, 4, 6, 8
    RowColumn,  // the windows: the row and column of the 2× cell, 0..4
};

// The code of a cell (requires inArea). appendCode adds it to out.
std::string codeOf(const Cell& cell, TwofoldForm form = TwofoldForm::EvenDigits);
void appendCode(std::string& out, const Cell& cell, TwofoldForm form = TwofoldForm::EvenDigits);
// The codes of the cells of every level that hold one 1/8 cell (requires inArea), built at once
// for a row of many codes. Each code is a beginning of the 1/8 cell's code but for the 5× and
// 2× codes, which are the second-level code followed by digits of their own.
class LevelCodes {
public:
    // Every text of() gives begins this many bytes that can be read, so that a writer can copy
    // them at once and then keep the code's length.
    static constexpr std::size_t kPadded = 16;

    explicit LevelCodes(const Cell& eighth, TwofoldForm form = TwofoldForm::EvenDigits);
    // The same text as codeOf(parentOf(eighth, level).cell, form); valid while this lives.
    std::string_view of(Level level) const
    {
        static constexpr std::uint8_t kDigits[] = {4, 6, 7, 9, 8, 9, 10, 11}; // codeDigits, by level
        switch (level) {
        case Level::Fivefold: return {fivefold_, 7};
        case Level::Twofold: return {twofold_, 9};
        default: return {eighth_, kDigits[static_cast<std::size_t>(level)]};
        }
    }

private:
    char eighth_[kPadded] = {};
    char fivefold_[kPadded] = {};
    char twofold_[kPadded] = {};
};

inline LevelCodes::LevelCodes(const Cell& eighth, TwofoldForm form)
{
    // The digits codeOf writes for each level, each computed once (inline, since a converter
    // builds these for every record): row and column split from the first level down (640
    // eighths, 80, 8, then one bit each for the 1/2, 1/4 and 1/8 cells). In the area both are
    // positive, and unsigned division by a constant is a multiplication.
    struct Split {
        std::uint32_t first, second, third, rest; // rest: 0..7 eighths inside the standard cell
    };
    const auto split = [](std::int64_t eighths) {
        const auto v = static_cast<std::uint32_t>(eighths);
        const std::uint32_t inFirst = v % 640;
        return Split{v / 640, inFirst / 80, inFirst % 80 / 8, inFirst % 8};
    };
    const Split r = split(eighth.row);
    const Split c = split(eighth.column);
    const auto digit = [](std::uint32_t d) { return static_cast<char>('0' + d); };
    const auto bits = [&](int shift) { return digit((r.rest >> shift & 1) * 2 + (c.rest >> shift & 1) + 1); };
    char* const e = eighth_;
    e[0] = digit(r.first / 10);
    e[1] = digit(r.first % 10);
    e[2] = digit(c.first / 10);
    e[3] = digit(c.first % 10);
    e[4] = digit(r.second);
    e[5] = digit(c.second);
    e[6] = digit(r.third);
    e[7] = digit(c.third);
    e[8] = bits(2);
    e[9] = bits(1);
    e[10] = bits(0);
    // The 5× and 2× codes share the second-level code, the first six digits.
    std::copy_n(e, 8, fivefold_);
    fivefold_[6] = digit(r.third / 5 * 2 + c.third / 5 + 1);
    fivefold_[7] = 0;
    const std::uint32_t scale = form == TwofoldForm::EvenDigits ? 2 : 1;
    std::copy_n(e, 8, twofold_);
    twofold_[6] = digit(r.third / 2 * scale);
    twofold_[7] = digit(c.third / 2 * scale);
    twofold_[8] = '5';
}

// The code as a number; for cells of one level its order is the code order.
std::uint64_t codeNumber(const Cell& cell);

// Faults come from the model's one table: NumberSyntax for a decimal that cannot be read (or a
// NaN or infinite double), OutsideArea, LevelMismatch, TooManyCells, Stopped, and the code faults.
using mesh::Fault;

struct CellResult {
    Fault fault = Fault::None;
    Cell cell;
};

// The cell at the level of a position in decimal degrees, read exactly (readDecimal's form).
CellResult cellOfDecimal(std::string_view latitude, std::string_view longitude, Level level);
CellResult cellOfDecimal(const exact::Decimal& latitude, const exact::Decimal& longitude, Level level);
// The same for angles read by position::readAngle, exactly.
CellResult cellOfAngles(const position::Angle& latitude, const position::Angle& longitude, Level level);
// The same for doubles, exact on the double's value; NaN and infinities are NumberSyntax.
CellResult cellOfDegrees(double latitude, double longitude, Level level);

// Whether a value is a latitude at all: -90° to 90°, both ends included. A position that has a
// latitude but lies outside the area of mesh codes (OutsideArea) is a place without a cell; one
// beyond ±90° is no place (LatitudeRange), which callers that treat the two apart ask here.
// Exact on the value; NaN is no latitude.
bool isLatitude(const exact::Decimal& degrees);
bool isLatitude(const position::Angle& angle);
bool isLatitude(double degrees);

// What the windows may write after a code: "." with the elevation code (the elevation in metres
// divided by 100, truncated toward zero), then the datum mark "N" of the Tokyo datum.
struct CodeExtension {
    bool dot = false;               // the "." is there
    bool hasElevationCode = false;  // digits follow it
    std::int64_t elevationCode = 0;
    bool tokyo = false;             // ends in "N"
};

// How codes are read: the form of the 2× code, and whether the windows' extension may follow.
// By default the standard's 2× form with the extension allowed, on every surface, so that a code
// copied from the windows into a spreadsheet names the same cell wherever it is read.
struct CodeForm {
    TwofoldForm twofold = TwofoldForm::EvenDigits;
    bool extension = true;
};

// The 2× form by the name every surface takes: "standard" (the even digits) or "row-column" (the
// windows' row and column, 0..4).
std::optional<TwofoldForm> twofoldFormNamed(std::string_view name);

// A code read into its cell. On failure fault names the first thing wrong and faultAt is the
// 0-based index of that character (for Fault::CodeLength, the number of digits).
struct CodeResult {
    Fault fault = Fault::None;
    std::size_t faultAt = 0;
    Cell cell;
    CodeExtension extension;
    FaultAt where() const { return {fault, faultAt}; }
};
// Reads a code of any level: 4, 6, 7, 8, 9 (ending in 5: 2×; in 1..4: 1/2), 10 or 11 digits.
// With form.extension, the extension may follow exactly as the windows write it: "." with an
// elevation code (two digits or more without a leading zero beyond the two, or "-" and digits
// without one), or "." alone, then optionally "N"; or "N" alone. Not ".N", ".1", ".011", ".-0".
// Never throws.
CodeResult readCode(std::string_view code, const CodeForm& form = {});

// Bounds in milliseconds of arc from 0° N and 0° E: exact for every corner of every level.
struct Bounds {
    std::int64_t south, west, north, east;
};
Bounds boundsOf(const Cell& cell);
// The same as the doubles nearest the exact corners, in degrees.
struct DegreeBounds {
    double south, west, north, east;
};
DegreeBounds degreeBoundsOf(const Cell& cell);
// The doubles nearest the exact centre, in degrees.
struct Point {
    double latitude, longitude;
};
Point centreOf(const Cell& cell);

// The cell whose code is the number's decimal digits, read as readCode reads them without an
// extension (the same cells, the same faults and places): codeNumber's inverse, for callers that
// keep codes as numbers. The number 0 is one digit, CodeLength.
CodeResult cellOfCodeNumber(std::uint64_t number, TwofoldForm form = TwofoldForm::EvenDigits);

// The cell of the coarser level that holds it (Fault::LevelMismatch unless nests(level, cell.level)
// or level == cell.level).
CellResult parentOf(const Cell& cell, Level level);
// The cells of the finer level inside it, in code order; empty unless nests(cell.level, level).
std::vector<Cell> childrenOf(const Cell& cell, Level level);
// The up to eight cells of its level around it, across first-level edges too, in code order;
// cells outside the coded area are left out. The same cells as neighboursWithin(cell, 1, 8).
std::vector<Cell> neighboursOf(const Cell& cell);

// Runs of cells: one row, columns column0 .. column1 − 1, consecutive in code order.
class RunSink {
public:
    virtual ~RunSink() = default;
    virtual void run(std::int64_t row, std::int64_t column0, std::int64_t column1) = 0;
};

// A set of cells of one level: for each row from firstRow, disjoint column ranges [begin, end)
// in increasing order.
struct Cover {
    Level level = Level::First;
    std::int64_t firstRow = 0;
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> rows;
    std::uint64_t count = 0; // the number of cells; of a cover refused as Fault::TooManyCells (whose
                             // rows are then empty), a number past the limit: all of a box's, those
                             // of a polygon's cover so far

    // Hands every cell to sink in code order.
    void forEach(RunSink& sink) const;
    // Every cell in code order (for small covers).
    std::vector<Cell> cells() const;
};

struct DecimalPoint {
    exact::Decimal longitude, latitude; // GeoJSON order
};
using Ring = std::vector<DecimalPoint>;          // closed or not: the last edge is implied
using Polygon = std::vector<Ring>;               // exterior ring, then holes
struct CoverResult {
    Fault fault = Fault::None;
    Cover cover;
};

// The cells of its level within `distance` steps of it, a step being to any of the eight cells
// around (so the square of (2 × distance + 1)² cells centred on it, less the cell itself), across
// first-level edges too; cells outside the coded area are left out, so the square is cut at the
// area's edges. No cells for a distance below 1. More than maxCells cells is
// Fault::TooManyCells, with the count and no rows. Exact for any distance: one that reaches
// beyond the whole area gives the same cells as one that just reaches it.
CoverResult neighboursWithin(const Cell& cell, std::int64_t distance, std::uint64_t maxCells);

// Which cells a cover takes from a region:
enum class CoverMode : std::uint8_t {
    Overlap, // those that share more than zero area with it
    Centre,  // those whose centre lies in it, so that regions that tile the plane share out every
             // cell to exactly one of them. A centre on the region's boundary counts as a point
             // just east of it would (just north of it, on a boundary running east–west): a
             // box holds the centres on its south and west sides, not those on its north and east.
    Inside,  // those wholly in it (a cell may touch its boundary from inside)
};
// A mode by the name every surface takes: "overlap", "centre" (or "center") or "inside".
std::optional<CoverMode> coverModeNamed(std::string_view name);

// The cells of the level whose area overlaps the box (south, west, north, east in degrees) by
// more than zero: a cell that only touches the box along an edge or at a corner is not in it.
// More than maxCells cells is Fault::TooManyCells (cover left empty, count exact); a box of no
// area (a north not above south, or an east not beyond west) covers nothing. A side beyond
// 10,000 degrees counts as 10,000, unread.
// Another mode takes the cells it names instead; a box of no area still covers nothing.
CoverResult coverBox(const exact::Decimal& south, const exact::Decimal& west, const exact::Decimal& north,
                     const exact::Decimal& east, Level level, std::uint64_t maxCells,
                     CoverMode mode = CoverMode::Overlap);
CoverResult coverBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east,
                     Level level, std::uint64_t maxCells, CoverMode mode = CoverMode::Overlap);
// Asked now and then during long work; true stops it (Fault::Stopped, nothing else kept). A
// database server uses it to honour a cancelled query while the exact arithmetic on coordinates
// with many digits takes its time.
struct StopCheck {
    bool (*asked)(void* context) noexcept = nullptr;
    void* context = nullptr;
    bool operator()() const noexcept { return asked != nullptr && asked(context); }
};

// The same for polygons with holes: the union of the polygons, each the even–odd area of its
// own rings (so features that overlap cover their overlap, and a hole only cuts its own
// polygon). Cells are those with more than zero area in common: edges of one polygon that lie
// on one another cancel in pairs, so a spike out and back, a ring of no area or a hole equal to
// its shell adds no cell. Each edge computes at the decimal places of its own two ends. Refused
// as Fault::TooManyCells as soon as the count passes maxCells (count is then the cells counted
// so far, more than maxCells, not the whole); memory holds the rows so far, whatever the limit.
// `stop` is asked between rows and every few hundred edges. Another mode takes the cells it names
// instead, and decides by the union as well: inside takes a cell wholly in the union though no
// one polygon holds it all (an edge two parts share, or one part's edge inside another, is no
// boundary; parts that meet only at a corner leave the cell across it partly outside); centre
// takes a centre on an edge between two parts once, by the rule above (a point just east or
// north of it lies in one of them). A polygon's own edges that cancel are no boundary either.
CoverResult coverPolygons(const std::vector<Polygon>& polygons, Level level, std::uint64_t maxCells,
                          const StopCheck& stop = {}, CoverMode mode = CoverMode::Overlap);

} // namespace mesh::grid
