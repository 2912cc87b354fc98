// What `meshcode --help` prints, in Japanese and in English.
#pragma once

#include "cli/options.h"
#include "mesh_version.h"

#include <string_view>

namespace mesh::cli {

std::string_view helpText(Language language);
// One line that points to --help, after a wrong command line.
std::string_view usageHint(Language language);
inline constexpr std::string_view kVersion = "meshcode " MESH_VERSION "\n";

} // namespace mesh::cli
