// `meshcode convert`: records in, the same records with the window's texts appended out.
#pragma once

#include "options.h"

#include <array>
#include <string_view>

namespace mesh::cli {

class Io;

// The names of the ten added columns, as the header gets them.
extern const std::array<std::string_view, 10> kAddedColumns;

// Exit status: 0 every record converted, 1 some records failed, 2 a file could not be read or
// written (or a column name is missing from a header).
int runConvert(const ConvertOptions& options, Language language, Io& io);

} // namespace mesh::cli
