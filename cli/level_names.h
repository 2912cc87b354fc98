// What meshcode calls each level of the mesh in its output: one table, Japanese and English.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <array>
#include <string_view>

namespace mesh::cli {

// The levels whose codes convert writes when --levels chooses none: the windows' six.
inline constexpr std::array<grid::Level, 6> kWindowLevels = {grid::Level::Second,   grid::Level::Fivefold,
                                                             grid::Level::Twofold,  grid::Level::Standard,
                                                             grid::Level::Half,     grid::Level::Quarter};

// The column title of a level's codes in convert's header: "基準地域メッシュ".
std::string_view levelColumnTitle(grid::Level level);

// The level as cell output names it: "基準地域メッシュ (第3次地域区画)", or in English "standard
// mesh, third level, 30" x 45"".
std::string_view levelTitle(grid::Level level, Language language);

} // namespace mesh::cli
