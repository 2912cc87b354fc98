// The `meshcode` program: reads the command line and runs the command.
#include "cli/meshcode.h"

#include "cli/cell_command.h"
#include "cli/convert_command.h"
#include "cli/count_command.h"
#include "cli/diagnostics.h"
#include "cli/encoded_output.h"
#include "cli/gis_commands.h"
#include "cli/set_commands.h"
#include "cli/help_text.h"
#include "cli/io.h"
#include "cli/options.h"
#include "core/fault.h"

#include <exception>
#include <new>
#include <optional>

namespace mesh::cli {

// Parsing stands outside the try block, so what it throws goes to the caller; anything thrown by a
// command becomes one fatal message. A wrong command line is no exception: it arrives as
// Action::Error with its text in cl.error. Whichever path was taken, the exit status is the one
// diagnostics holds at the end.
int run(const std::vector<std::string>& args, Io& io)
{
    const CommandLine cl = parseCommandLine(args, languageFromEnvironment(io));
    Diagnostics diagnostics(io.standardError(), cl.language);
    // The commands without an input write in the encoding chosen for them.
    std::optional<EncodedOutputIo> encoded;
    // The wrapper is made only for a choice that differs from a default OutputEncoding; otherwise
    // commands write to io directly. convert and count are handed io below because their encoding
    // travels in their own options.
    if (cl.outputEncoding && *cl.outputEncoding != OutputEncoding{})
        encoded.emplace(io, *cl.outputEncoding);
    Io& output = encoded ? static_cast<Io&>(*encoded) : io;
    try {
        // Warnings gathered while parsing come out before whatever the command reports.
        for (const std::string& w : cl.warnings)
            diagnostics.warning(w);
        switch (cl.action) {
        case CommandLine::Action::Help:
            io.standardOutput().write(helpText(cl.language));
            break;
        case CommandLine::Action::Version:
            io.standardOutput().write(kVersion);
            break;
        case CommandLine::Action::Error:
            diagnostics.usage(cl.error, usageHint(cl.language));
            break;
        case CommandLine::Action::Convert:
            runConvert(cl.convert, diagnostics, io);
            break;
        case CommandLine::Action::Cell:
            runCell(cl.cell, diagnostics, output);
            break;
        case CommandLine::Action::Cover: {
            // cl is const, so cover gets a copy of its options that also carries the encoding,
            // UTF-8 when none was given.
            GisOptions gis = cl.gis;
            gis.outputEncoding = cl.outputEncoding ? cl.outputEncoding->encoding : Encoding::Utf8;
            runCover(gis, diagnostics, output);
            break;
        }
        case CommandLine::Action::Parent:
        case CommandLine::Action::Children:
        case CommandLine::Action::Neighbours:
            // One function serves the three commands and tells them apart by the action passed to
            // it.
            runRelatives(cl.action, cl.gis, diagnostics, output);
            break;
        case CommandLine::Action::Count:
            runCount(cl.count, diagnostics, io);
            break;
        case CommandLine::Action::Distance:
            runDistance(cl.gis, diagnostics, output);
            break;
        case CommandLine::Action::Compact:
            runCompact(cl.gis, diagnostics, output);
            break;
        case CommandLine::Action::Uncompact:
            runUncompact(cl.gis, diagnostics, output);
            break;
        case CommandLine::Action::Dissolve:
            runDissolve(cl.gis, diagnostics, output);
            break;
        }
        // Reached only when the command returned normally; after an exception the encoded output
        // is not finished.
        if (encoded)
            encoded->finish();
    } catch (const IoError& e) {
        // Standard output that cannot be written: said on standard error as convert says it.
        diagnostics.fatal(e.what());
    } catch (const std::bad_alloc&) {
        // This handler has to stay ahead of the one for std::exception, the base of
        // std::bad_alloc: handlers are tried in order, and the general one would print what()
        // instead of this advice.
        diagnostics.fatal(tr(cl.language, "メモリが足りません。入力を分けるか、上限 (--max-cells など) を小さくしてください",
                             "out of memory; split the input, or give a smaller limit (--max-cells and the like)"));
    } catch (const std::exception& e) {
        // A C library without the Shift_JIS conversion.
        diagnostics.fatal(e.what());
    }
    return diagnostics.exitStatus();
}

} // namespace mesh::cli
