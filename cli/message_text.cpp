// Input quoted in a message.
#include "message_text.h"

#include "text.h"

#include "text_codec.h"

namespace mesh::cli {

namespace {

constexpr std::size_t kQuotedLength = 40;

} // namespace

std::string quotedInput(std::string_view text) { return '"' + escapedInput(text) + '"'; }

std::string escapedInput(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && i < kQuotedLength) {
        const auto u = static_cast<unsigned char>(text[i]);
        const std::size_t len = utf8CharacterLength(text, i);
        // C1 control characters (U+0080 to U+009F) are written out like the others: some
        // terminals act on them.
        const bool c1 = len == 2 && u == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (len > 1 && len != std::string_view::npos && !c1) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        if (u == '\n') {
            out += "\\n";
        } else if (u == '\r') {
            out += "\\r";
        } else if (u == '\t') {
            out += "\\t";
        } else if (c1) {
            for (const unsigned char b : {u, static_cast<unsigned char>(text[i + 1])}) {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            }
            ++i;
        } else if (u < 0x20 || u >= 0x7F) {
            // Control characters, and bytes that start no whole character.
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += static_cast<char>(u);
        }
        ++i;
    }
    if (i < text.size())
        out += "...";
    return out;
}

std::string numberText(std::uint64_t v)
{
    return toUtf8(intToText(static_cast<std::int64_t>(v)));
}

} // namespace mesh::cli
