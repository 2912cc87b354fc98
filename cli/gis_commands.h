// `meshcode cover`, `parent`, `children` and `neighbours`: cells of the strict grid.
#pragma once

#include "core/mesh_levels.h"
#include "cli/options.h"

#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

class Diagnostics;
class Io;

// Report a code that is no cell or has no such relative (exit status 1); an area that cannot be
// read, a box or a file whose numbers are no latitude and longitude or lie wholly outside the
// coded area, more cells than --max-cells, or an output that cannot be written (2).
void runCover(const GisOptions& options, Diagnostics& diagnostics, Io& io);
void runRelatives(CommandLine::Action action, const GisOptions& options, Diagnostics& diagnostics, Io& io);

// The codes of standard input, one a line: blanks and line ends around each cut off (CRLF too),
// blank lines skipped. Throws IoError.
std::vector<std::string> codesFromStandardInput(Io& io);

} // namespace mesh::cli
