// `meshcode count`: positions per cell of one level, with exact sums of numeric columns.
#pragma once

#include "options.h"

namespace mesh::cli {

class Io;

// Exit status: 0 every record counted, 1 some records were left out (each reported), 2 an input
// cannot be read or lacks a named column, or the output cannot be written.
int runCount(const CountOptions& options, Language language, Io& io);

} // namespace mesh::cli
