// The guard that keeps a run from writing over one of its own inputs.
#pragma once

#include "cli/io.h"

#include <optional>
#include <string>
#include <vector>

namespace mesh::cli {

// The first input ("-" is standard input) that is the same file as the output, under whatever
// name either is given (device and inode), or none. Checked before anything is written: writing
// over an input would empty it before it is read, or replace the data with what came of it.
std::optional<std::string> inputWrittenOver(const Io& io, const std::vector<std::string>& inputs,
                                            const std::string& output);

// Whether the rejects file (none when empty) is the output under whatever name either is given:
// the bad records and the output would go into one file, and one of them would be lost or the
// CSV mixed with them.
bool rejectsAreOutput(const Io& io, const std::string& output, const std::string& rejects);

} // namespace mesh::cli
