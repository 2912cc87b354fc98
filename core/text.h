// Text operations on UTF-16 text with the edge rules every other part of the engine relies on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mesh {

// Substring by 1-based start and count. A start below 1 counts as 1 (the count is kept);
// a start past the end or a count of zero or less gives an empty text; a count running past
// the end is cut there. copy(u"abc", 0, 2) == u"ab", copy(u"abc", 3, 9) == u"c".
std::u16string copy(std::u16string_view s, std::int64_t start, std::int64_t count);

// 1-based position of the first occurrence of needle in s; 0 when it is absent or when
// either text is empty. Exact comparison, no folding.
std::int64_t pos(std::u16string_view needle, std::u16string_view s);

// Every non-overlapping occurrence of from, scanned left to right, replaced by to.
// An empty from changes nothing.
std::u16string replaceAll(std::u16string_view s, std::u16string_view from, std::u16string_view to);

// Removes leading and trailing characters at or below U+0020. U+3000 and everything inside stay.
std::u16string trim(std::u16string_view s);
// The same text as a view into s, for callers that keep their own buffers.
inline std::u16string_view trimmed(std::u16string_view s)
{
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && s[first] <= u' ')
        ++first;
    while (last > first && s[last - 1] <= u' ')
        --last;
    return {s.data() + first, last - first};
}
// The same cut on bytes (UTF-8 or other text read as bytes): bytes at or below 0x20 at both ends.
std::string_view trimmed(std::string_view s);

// Shortest decimal text, "-" in front of a negative number, no leading zeros.
std::u16string intToText(std::int64_t v);
// The same text appended to out, without a temporary.
void appendInt(std::u16string& out, std::int64_t v);
// The same text written at p, which has room for kIntTextMax units; returns the end.
inline constexpr std::size_t kIntTextMax = 20;
char16_t* writeInt(char16_t* p, std::int64_t v);

// Replaces out's text with t, in place when the two are equally long (boxes, codes and lines
// mostly keep their length from one position to the next), else by assignment. t may be out.
inline void setText(std::u16string& out, std::u16string_view t)
{
    if (out.size() == t.size())
        std::char_traits<char16_t>::move(out.data(), t.data(), t.size());
    else
        out.assign(t);
}

// ASCII-only conversions for messages and tests; other characters become '?'.
std::u16string fromAscii(std::string_view s);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view s);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view s);
// The same into out, replacing its content and reusing its storage (for a stream of fields).
void decodeUtf8(std::string_view s, std::u16string& out);

} // namespace mesh
