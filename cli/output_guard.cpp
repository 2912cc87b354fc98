// The guard that keeps a run from writing over one of its own inputs.
#include "cli/output_guard.h"

namespace mesh::cli {

std::optional<std::string> inputWrittenOver(const Io& io, const std::vector<std::string>& inputs,
                                            const std::string& output)
{
    const std::optional<FileIdentity> outputFile = io.identify(output, true);
    for (const std::string& name : inputs) {
        const std::optional<FileIdentity> inputFile = io.identify(name, false);
        if ((name != "-" && name == output) || (outputFile && inputFile && *outputFile == *inputFile))
            return name;
    }
    return std::nullopt;
}

bool rejectsAreOutput(const Io& io, const std::string& output, const std::string& rejects)
{
    return !rejects.empty() && io.sameOutput(output, rejects);
}

} // namespace mesh::cli
