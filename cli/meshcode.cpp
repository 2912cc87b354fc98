// The `meshcode` program: reads the command line and runs the command.
#include "meshcode.h"

#include "cell_command.h"
#include "convert_command.h"
#include "count_command.h"
#include "gis_commands.h"
#include "help_text.h"
#include "io.h"
#include "options.h"

#include <exception>

namespace mesh::cli {

int run(const std::vector<std::string>& args, Io& io)
{
    const CommandLine cl = parseCommandLine(args, languageFromEnvironment(io));
    try {
        for (const std::string& w : cl.warnings)
            io.standardError().write("meshcode: " + w + "\n");
        switch (cl.action) {
        case CommandLine::Action::Help:
            io.standardOutput().write(helpText(cl.language));
            return 0;
        case CommandLine::Action::Version:
            io.standardOutput().write(kVersion);
            return 0;
        case CommandLine::Action::Error:
            io.standardError().write("meshcode: " + cl.error + "\n");
            io.standardError().write(usageHint(cl.language));
            return 2;
        case CommandLine::Action::Convert:
            return runConvert(cl.convert, cl.language, io);
        case CommandLine::Action::Cell:
            return runCell(cl.cell, cl.language, io);
        case CommandLine::Action::Cover:
            return runCover(cl.gis, cl.language, io);
        case CommandLine::Action::Parent:
        case CommandLine::Action::Children:
        case CommandLine::Action::Neighbours:
            return runRelatives(cl.action, cl.gis, cl.language, io);
        case CommandLine::Action::Count:
            return runCount(cl.count, cl.language, io);
        }
    } catch (const IoError&) {
        return 2; // standard output or error is gone; nothing is left to tell
    } catch (const std::exception& e) {
        // Out of memory, or a C library without the Shift_JIS conversion.
        try {
            io.standardError().write(std::string("meshcode: ") + e.what() + "\n");
        } catch (const IoError&) {
        }
        return 2;
    }
    return 2;
}

} // namespace mesh::cli
