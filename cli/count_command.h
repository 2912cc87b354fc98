// `meshcode count`: positions per cell of one level, with exact sums of numeric columns.
#pragma once

#include "cli/options.h"

namespace mesh::cli {

class Diagnostics;
class Io;

// Reports each record left out (exit status 1), and an input that cannot be read or lacks a
// named column, or an output that cannot be written (2). A record with a position is always
// counted: a sum's value that is blank or no number is left out of that sum alone, told of in
// one line per sum at the end (exit status 0 for that).
void runCount(const CountOptions& options, Diagnostics& diagnostics, Io& io);

} // namespace mesh::cli
