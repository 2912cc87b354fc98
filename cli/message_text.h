// Input quoted in a message: short, on one line, and harmless to a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mesh::cli {

// text (UTF-8, or bytes that are not) between double quotes: control characters and bytes that
// are no UTF-8 written as \n, \r, \t or \xNN, cut after about 40 bytes on a character boundary
// with "..." to show the cut.
std::string quotedInput(std::string_view text);
// The same without the quotes.
std::string escapedInput(std::string_view text);
// A count or line number in a message: the shortest decimal text.
std::string numberText(std::uint64_t v);

} // namespace mesh::cli
