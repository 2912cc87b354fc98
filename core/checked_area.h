// Areas checked once for every surface: the four sides of a box and the coordinates of polygons,
// so that the command line, the database and Python refuse the same areas with the same fault
// instead of answering a swapped or projected area with no cells or with every cell.
#pragma once

#include "core/exact_decimal.h"
#include "core/fault.h"
#include "core/mesh_levels.h"

#include <string>
#include <string_view>
#include <vector>

namespace mesh::grid {

// A box's fault names its side in fault.at: 0 south, 1 west, 2 north, 3 east.

// South and north are latitudes (-90° to 90°, else LatitudeRange), west and east longitudes
// (-180° to 360°, else LongitudeRange: both the -180..180 and the 0..360 conventions are in
// use, and the area runs to 200° E); south not north of north (BoxSouthNorth), west not east of
// east (BoxWestEast); a box with an area must share some of it with the coded area
// (AreaOutside). A box of no area inside the coded area passes: it covers no cells.
Refusal checkBox(const exact::Decimal& south, const exact::Decimal& west, const exact::Decimal& north,
                   const exact::Decimal& east);
// The same for sides written as decimal texts; a text that is no decimal is NumberSyntax at its side.
Refusal checkBox(std::string_view south, std::string_view west, std::string_view north, std::string_view east);

// One position of a geometry: a longitude (-180° to 360°) and a latitude (-90° to 90°), else
// NotDegrees quoting the coordinate at fault; swappedPasses when the two taken the other way round
// would pass (a position written latitude first).
Refusal checkCoordinate(const DecimalPoint& point);

// A number of a box or a geometry read exactly: NumberSyntax when the text is no number,
// DigitsTooMany (refused before any arithmetic) past exact::kMostSignificantDigits.
struct CoordinateRead {
    Fault fault = Fault::None;
    exact::Decimal value;
};
CoordinateRead readCoordinate(std::string_view text);

// Every coordinate a longitude (-180° to 360°) and a latitude (-90° to 90°), else NotDegrees with
// the coordinate: a projected geometry in metres, or one written latitude first, is refused
// rather than covered as degrees. Polygons whose bounding box has an area that lies wholly
// outside the coded area are AreaOutside. No polygons, or polygons of no area, pass.
Refusal checkPolygons(const std::vector<Polygon>& polygons);

} // namespace mesh::grid
