// meshcode: mesh codes of many positions and the cell of a code, on the command line.
#include "cli/io.h"
#include "cli/meshcode.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    mesh::cli::holdStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return mesh::cli::run(args, mesh::cli::systemIo());
}
