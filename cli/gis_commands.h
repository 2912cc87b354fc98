// `meshcode cover`, `parent`, `children` and `neighbours`: cells of the strict grid.
#pragma once

#include "core/mesh_levels.h"
#include "cli/options.h"

#include <string>
#include <string_view>

namespace mesh::cli {

class Diagnostics;
class Io;

// Report a code that is no cell or has no such relative (exit status 1); an area that cannot be
// read, more cells than --max-cells, or an output that cannot be written (2).
void runCover(const GisOptions& options, Diagnostics& diagnostics, Io& io);
void runRelatives(CommandLine::Action action, const GisOptions& options, Diagnostics& diagnostics, Io& io);

} // namespace mesh::cli
