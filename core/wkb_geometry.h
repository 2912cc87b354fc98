// Polygons and multipolygons in well-known binary (the form PostGIS's ST_AsBinary writes), read
// into exact decimal coordinates: each double's exact value, nothing rounded.
#pragma once

#include "core/mesh_levels.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mesh::wkb {

// Reads a 2D Polygon (type 3) or MultiPolygon (type 6) in either byte order. Nothing else is
// accepted: another type, a Z or M coordinate, a count that runs past the end, bytes left over,
// or a coordinate that is NaN or infinite gives nullopt. An empty geometry gives no polygons.
// `stop` is asked every few hundred points; when it says so, nullopt with *stopped set.
std::optional<std::vector<grid::Polygon>> readWkbPolygons(const unsigned char* data, std::size_t size,
                                                          const grid::StopCheck& stop = {}, bool* stopped = nullptr);

// A 2D point in well-known binary, either byte order, its coordinates as they stand (NaN for the
// empty point, as PostGIS writes it). For a geometry of another type only `type` is read, and
// the point is not. nullopt when the header is cut short or unknown in its byte order, or a
// point's coordinates run short or are followed by more bytes.
struct WkbPoint {
    std::uint32_t type = 0;
    double x = 0, y = 0;
};
inline constexpr std::uint32_t kWkbPoint = 1;
std::optional<WkbPoint> readWkbPoint(const unsigned char* data, std::size_t size) noexcept;

} // namespace mesh::wkb
