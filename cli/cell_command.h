// `meshcode cell`: which cell a code names, with its corners and centre.
#pragma once

#include "jis_mesh.h"
#include "mesh_levels.h"
#include "options.h"

#include <string>

namespace mesh::cli {

class Diagnostics;
class Io;

// What is wrong with a code, in the language, naming the offending digit.
std::string describeFault(const jis::CodeCell& cell, std::string_view text, Language lang);

// Reports each code that is no cell (exit status 1), and standard input that cannot be read (2).
void runCell(const CellOptions& options, Diagnostics& diagnostics, Io& io);

} // namespace mesh::cli
