// A set of cells dissolved into outline polygons with holes, exact: every vertex is a corner of
// the grid of 1/8 cells, and the rings turn as RFC 7946 asks.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <cstdint>
#include <vector>

namespace mesh::grid {

// A corner of the 1/8 grid: latitude row8 / 960°, longitude 100° + column8 / 640°.
struct GridCorner {
    std::int64_t row8 = 0, column8 = 0;
    friend bool operator==(const GridCorner&, const GridCorner&) = default;
};
// The doubles nearest the corner's exact latitude and longitude, in degrees.
Point pointOfCorner(const GridCorner& corner);

// A ring closed by repeating its first corner, with no corner where it runs straight on.
using CornerRing = std::vector<GridCorner>;
// The exterior ring counter-clockwise (area on its left), then the holes clockwise.
struct OutlinePolygon {
    std::vector<CornerRing> rings;
};
struct DissolveResult {
    Fault fault = Fault::None;
    std::vector<OutlinePolygon> polygons;
    std::uint64_t count = 0; // on Fault::TooManyCells, the cells of the size they split into
};

// The union of the cells (any levels, overlapping or repeated) as polygons: one for each set of
// cells joined by their sides. Cells that touch only at a corner belong to separate polygons,
// and a hole may touch its exterior or another hole at a corner, never along a side, so that
// each polygon is valid as OGC simple features define it. Polygons come in the order of their
// exterior's first corner, its southernmost and then westernmost. Each ring starts at its
// southernmost, then westernmost corner. The cells are first split into cells of the largest
// size that divides them all; more than maxCells of those is Fault::TooManyCells; a cell outside
// the area is Fault::OutsideArea. `stop` is asked every few thousand cells and sides; yes ends
// the work with Fault::Stopped.
DissolveResult dissolve(const std::vector<Cell>& cells, std::uint64_t maxCells, const StopCheck& stop = {});

} // namespace mesh::grid
