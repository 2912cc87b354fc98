// Operations on sets of cells of the one grid: rings and disks of any radius, the distance in
// steps between two cells, compacting a set into the coarsest cells and back, and a point at
// given fractions inside a cell. Exact, and faults come back as values.
#pragma once

#include "core/exact_decimal.h"
#include "core/fault.h"
#include "core/mesh_levels.h"

#include <cstdint>
#include <vector>

namespace mesh::grid {

// A step goes to any of the eight cells around, diagonals included, across first-level edges as
// anywhere else: cells k steps apart differ by k rows or k columns, whichever is more.

// The cells of the cell's level exactly k steps from it: the border of the square of
// (2k + 1)² cells centred on it, cut where the coded area ends. Ring 0 is the cell itself; a
// negative k has no cells. Fault::OutsideArea for a cell outside the area; more than maxCells
// cells is Fault::TooManyCells (count told, no rows). Exact for every k: a ring wholly beyond the
// area has no cells.
CoverResult ringOf(const Cell& cell, std::int64_t k, std::uint64_t maxCells);
// The cells at most k steps from it, the cell itself included (the square cut at the area's
// edges). The same faults as ringOf.
CoverResult diskOf(const Cell& cell, std::int64_t k, std::uint64_t maxCells);

struct DistanceResult {
    Fault fault = Fault::None;
    std::int64_t steps = 0;
};
// The least number of steps from a to b. Fault::LevelMismatch for cells of two levels,
// Fault::OutsideArea for a cell outside the area.
DistanceResult distanceBetween(const Cell& a, const Cell& b);

struct CellsResult {
    Fault fault = Fault::None;
    std::vector<Cell> cells;
    std::uint64_t count = 0; // on Fault::TooManyCells, the cells asked for
};

// The levels compact() climbs, each cell of one lying in one cell of the next coarser:
// 1 ⊃ 2 ⊃ 5× ⊃ 3 ⊃ 4 ⊃ 5 ⊃ 6. The 2× cell (2 km) does not fit: a 5× cell (5 km) holds
// two and a half of them across. So compact() takes a 2× cell as the four third-level cells it
// holds and never returns a 2× cell; uncompact() makes 2× cells only from the cells that hold
// whole ones (first and second level, and 2× cells themselves).
inline constexpr std::array<Level, 7> kCompactLevels = {Level::First,    Level::Second, Level::Fivefold, Level::Standard,
                                                        Level::Half,     Level::Quarter, Level::Eighth};

// The fewest cells of the levels above covering exactly the area of the given cells (of any
// levels, overlapping or repeated): wherever all the cells of one coarser cell are there, that
// cell takes their place. Sorted by code text, so that a cell comes before those whose codes it
// begins. Fault::OutsideArea for a cell outside the area (no cells returned). `stop` is asked
// every few thousand cells and between the passes; yes ends the work with Fault::Stopped.
CellsResult compact(const std::vector<Cell>& cells, const StopCheck& stop = {});
// The cells of `level` that make up the given cells, each once, in code order.
// Fault::LevelMismatch for a cell finer than `level` or one that does not hold whole cells of
// it; Fault::TooManyCells when the given cells hold more than maxCells of them (counted before
// repeats are taken out, all of them told in `count`); Fault::OutsideArea for a cell outside the
// area. No cells on a fault. `stop` is asked every few thousand cells; yes is Fault::Stopped.
CellsResult uncompact(const std::vector<Cell>& cells, Level level, std::uint64_t maxCells,
                      const StopCheck& stop = {});

struct PointResult {
    Fault fault = Fault::None;
    Point point; // the doubles nearest the exact position, in degrees
};
// The point `north` of the cell's height above its south edge and `east` of its width east of its
// west edge: 0, 0 is the south-west corner, 0.5, 0.5 the centre, 1, 1 the north-east corner.
// Fractions outside 0..1 reach beyond the cell by as many of its sides. Each coordinate is the
// exact value rounded once to a double. A fraction of 10,000 or more in size is
// Fault::OutsideArea, unread.
PointResult pointAt(const Cell& cell, const exact::Decimal& north, const exact::Decimal& east);

} // namespace mesh::grid
