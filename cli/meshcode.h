// The `meshcode` program: its commands, given the arguments after the program name.
#pragma once

#include <string>
#include <vector>

namespace mesh::cli {

class Io;

// Runs one command line and returns the exit status (see the help).
int run(const std::vector<std::string>& args, Io& io);

} // namespace mesh::cli
