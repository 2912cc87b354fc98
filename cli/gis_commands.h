// `meshcode cover`, `parent`, `children` and `neighbours`: cells of the strict grid.
#pragma once

#include "mesh_levels.h"
#include "options.h"

#include <string>
#include <string_view>

namespace mesh::cli {

class Io;

// What is wrong with a code given to a strict command, naming the offending character.
std::string describeCodeFault(const grid::CodeResult& r, std::string_view code, Language lang);

// Exit status: 0 done; 1 some code is no cell, or has no such relative; 2 the area cannot be
// read, it holds more cells than --max-cells, or the output cannot be written.
int runCover(const GisOptions& options, Language language, Io& io);
int runRelatives(CommandLine::Action action, const GisOptions& options, Language language, Io& io);

} // namespace mesh::cli
