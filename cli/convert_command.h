// `meshcode convert`: records in, the same records with the window's texts appended out.
#pragma once

#include "cli/options.h"

namespace mesh::cli {

class Diagnostics;
class Io;

// Reports each record that cannot be converted (exit status 1), and a file that cannot be read
// or written or a column name missing from a header (2).
void runConvert(const ConvertOptions& options, Diagnostics& diagnostics, Io& io);

} // namespace mesh::cli
