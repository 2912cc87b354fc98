// The areas of a GeoJSON text (RFC 7946): its Polygons and MultiPolygons, with every coordinate
// kept as the exact value of the number written there.
#pragma once

#include "core/mesh_levels.h"

#include <string>
#include <string_view>
#include <vector>

namespace mesh::grid {

struct GeojsonAreas {
    std::vector<Polygon> polygons;
    std::string error;     // empty when the text was read; otherwise what is wrong, in English
    std::string errorJa;   // the same in Japanese
    std::size_t line = 0;  // where, from 1 (0 when the fault has no place)
};

// Accepted: a Polygon, a MultiPolygon, a GeometryCollection of them, a Feature with one of them
// (or a null geometry), or a FeatureCollection of such Features. A ring needs four positions or
// more; a position's numbers after the second (an altitude) are ignored. Any other geometry
// type is an error, as is text that is not JSON. Nesting deeper than 100 is refused.
GeojsonAreas readGeojsonAreas(std::string_view text);

} // namespace mesh::grid
