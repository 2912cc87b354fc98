// `meshcode cover`, `parent`, `children` and `neighbours`: cells of the strict grid.
#pragma once

#include "core/mesh_levels.h"
#include "cli/options.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

class ByteSource;
class Diagnostics;
class Io;

// Report a code that is no cell or has no such relative (exit status 1); an area that cannot be
// read, a box or a file whose numbers are no latitude and longitude or lie wholly outside the
// coded area, more cells than --max-cells, or an output that cannot be written (2).
void runCover(const GisOptions& options, Diagnostics& diagnostics, Io& io);
void runRelatives(CommandLine::Action action, const GisOptions& options, Diagnostics& diagnostics, Io& io);

// The codes of an input, one a line, read a block at a time so that memory stays flat however
// many there are: a UTF-8 byte order mark before the first is skipped, blanks and line ends
// around each cut off (CRLF too), blank lines skipped. A line longer than any code is kept only
// as far as a message quotes it.
class CodeLines {
public:
    // `idle`, when given, is called before a read that may wait: the input had no more for now
    // (a terminal, a pipe), so what was made of it can go out.
    explicit CodeLines(ByteSource& source, std::function<void()> idle = {});
    // The next code, valid until the next call; false at the end. Throws IoError.
    bool next(std::string_view& code);

private:
    bool fill();

    ByteSource& source_;
    std::function<void()> idle_;
    bool short_ = false; // the last read gave less than it asked for
    std::string buf_;
    std::size_t at_ = 0;
    std::string line_;
    bool started_ = false;
    bool eof_ = false;
};

// What is wrong with a code, in the model's words, and for a 2x code that one form refuses the
// option that reads the other.
std::string codeFaultText(const grid::CodeResult& read, std::string_view code, Language language);

// The cell of a code as given, blanks around it cut off; a code that is no cell is told by its
// text in those words (exit status 1) and gives none.
std::optional<grid::Cell> cellOfCode(std::string_view given, grid::TwofoldForm form, Diagnostics& diagnostics);

// All the codes of standard input, as CodeLines reads them. Throws IoError.
std::vector<std::string> codesFromStandardInput(Io& io);

} // namespace mesh::cli
