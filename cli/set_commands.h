// `meshcode distance`, `compact` and `uncompact`: steps between two cells, and sets of cells
// brought to their coarsest cells or to one level.
#pragma once

#include "cli/options.h"

namespace mesh::cli {

class Diagnostics;
class Io;

// A code that is no cell, two codes of different levels (exit status 1); an output that cannot
// be written (2).
void runDistance(const GisOptions& options, Diagnostics& diagnostics, Io& io);
// A code that is no cell, or for uncompact one that does not hold whole cells of --level, is
// told and left out (exit status 1); more cells than --max-cells, or an output that cannot be
// written (2), with nothing written.
void runCompact(const GisOptions& options, Diagnostics& diagnostics, Io& io);
void runUncompact(const GisOptions& options, Diagnostics& diagnostics, Io& io);
// The codes' cells as outline polygons: a code that is no cell is told and left out (exit
// status 1); more cells than --max-cells, or an output that cannot be written (2).
void runDissolve(const GisOptions& options, Diagnostics& diagnostics, Io& io);

} // namespace mesh::cli
