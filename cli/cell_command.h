// `meshcode cell`: which cell a code names, with its corners and centre.
#pragma once

#include "core/mesh_levels.h"
#include "cli/options.h"

#include <string>

namespace mesh::cli {

class Diagnostics;
class Io;

// Reports each code that is no cell (exit status 1), and standard input that cannot be read (2).
void runCell(const CellOptions& options, Diagnostics& diagnostics, Io& io);

} // namespace mesh::cli
