// The area of cells on the GRS80 ellipsoid, by GeographicLib: a cell's north and south edges are
// parallels and its east and west edges meridians, so its sides are rhumb lines, not geodesics.
#pragma once

#include "core/mesh_levels.h"

#include <vector>

namespace mesh::grid {

// Whether this build has GeographicLib (a build without it answers areas with NaN).
bool haveCellArea();

// The area in square kilometres of the polygon with rhumb-line sides through the doubles nearest
// the cell's exact corners (those a GIS program reads from the cell's polygon), by GeographicLib's
// PolygonAreaRhumb on GRS80 (a = 6378137 m, 1/f = 298.257222101). Requires inArea(cell).
double cellAreaSquareKilometres(const Cell& cell);
// The sum over the cells, each counted as often as it is given.
double cellsAreaSquareKilometres(const std::vector<Cell>& cells);

} // namespace mesh::grid
