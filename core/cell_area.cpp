// Cell areas on GRS80 by GeographicLib's rhumb-line polygon area.
#include "core/cell_area.h"

#include <cmath>
#include <limits>

#ifdef MESH_HAVE_GEOGRAPHICLIB
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#endif

namespace mesh::grid {

#ifdef MESH_HAVE_GEOGRAPHICLIB

bool haveCellArea() { return true; }

double cellAreaSquareKilometres(const Cell& cell)
{
    // GRS80's defining constants; the exact rhumb-line area (its series to order 6 is exact to
    // the double's precision for the Earth's flattening).
    static const GeographicLib::Rhumb rhumb(6378137.0, 1 / 298.257222101, true);
    GeographicLib::PolygonAreaRhumb polygon(rhumb);
    const DegreeBounds b = degreeBoundsOf(cell);
    // Counter-clockwise from the south-west corner, as the cell's polygon is written.
    polygon.AddPoint(b.south, b.west);
    polygon.AddPoint(b.south, b.east);
    polygon.AddPoint(b.north, b.east);
    polygon.AddPoint(b.north, b.west);
    double perimeter = 0, area = 0;
    polygon.Compute(false, true, perimeter, area);
    return area / 1e6;
}

#else

bool haveCellArea() { return false; }

double cellAreaSquareKilometres(const Cell&) { return std::numeric_limits<double>::quiet_NaN(); }

#endif

double cellsAreaSquareKilometres(const std::vector<Cell>& cells)
{
    double sum = 0;
    for (const Cell& c : cells)
        sum += cellAreaSquareKilometres(c);
    return sum;
}

} // namespace mesh::grid
