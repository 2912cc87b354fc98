// What meshcode calls each level of the mesh in its output: one table, Japanese and English.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <string_view>

namespace mesh::cli {

// The level as cell output names it: "5倍地域メッシュ", or in English "5x mesh, 2'30" x 3'45"".
std::string_view levelTitle(grid::Level level, Language language);

} // namespace mesh::cli
