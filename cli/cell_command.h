// `meshcode cell`: which cell a code names, with its corners and centre.
#pragma once

#include "jis_mesh.h"
#include "mesh_levels.h"
#include "options.h"

#include <string>

namespace mesh::cli {

class Io;

// What is wrong with a code, in the language, naming the offending digit.
std::string describeFault(const jis::CodeCell& cell, std::string_view text, Language lang);

// Exit status: 0 every code read, 1 some codes are no cell, 2 standard input cannot be read.
int runCell(const CellOptions& options, Language language, Io& io);

} // namespace mesh::cli
