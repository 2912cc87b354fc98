// Text operations on UTF-16 text with the edge rules every other part of the engine relies on.
#pragma once

#include <cstdint>
#include <optional>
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
// The same texts in bytes: the one routine that writes an integer as text in a byte string.
char* writeInt(char* p, std::int64_t v);
char* writeInt(char* p, std::uint64_t v);
void appendInt(std::string& out, std::int64_t v);
void appendInt(std::string& out, std::uint64_t v);
// The other way: a whole number of 1 to maxDigits (at most 19) ASCII digits and nothing else,
// leading zeros allowed ("007" is 7); none for "", "+1", "-1", " 1", "1e3" or more digits. A
// count given as text (an option's value, a descriptor's name) is read by this routine alone.
std::optional<std::uint64_t> readWhole(std::string_view s, std::size_t maxDigits);

// Replaces out's text with t, in place when the two are equally long (boxes, codes and lines
// mostly keep their length from one position to the next), else by assignment. t may be out.
inline void setText(std::u16string& out, std::u16string_view t)
{
    if (out.size() == t.size())
        std::char_traits<char16_t>::move(out.data(), t.data(), t.size());
    else
        out.assign(t);
}

// One character of UTF-8 bytes: its length and value. The length is 0 where the bytes at s[i]
// start no character (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF), and std::string_view::npos where s ends inside a sequence well-formed so far.
struct Utf8Character {
    std::size_t length;
    char32_t value;
};
inline Utf8Character readUtf8(std::string_view s, std::size_t i)
{
    const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {1, lead};
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return {0, 0};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size())
            return {std::string_view::npos, 0};
        if ((byte(i + k) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong three- and four-byte forms, surrogates and values beyond U+10FFFF.
    const unsigned char second = byte(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return {0, 0};
    return {length, c};
}

// Writes the UTF-8 of the character that starts at s[i] at p (at most four bytes, three for each
// UTF-16 unit used): a surrogate pair is one character, a lone surrogate U+FFFD. Moves i past
// the character and returns the end of what it wrote.
inline char* writeUtf8(char* p, std::u16string_view s, std::size_t& i)
{
    char32_t c = s[i++];
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{s[i]} - 0xDC00);
        ++i;
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
// A JSON string of the UTF-8 text: quotes, backslashes and control characters escaped, and a
// byte that is no part of a character written as U+FFFD (JSON is UTF-8).
void appendJsonString(std::string& out, std::string_view text);
// The same without the quotes.
void appendJsonContent(std::string& out, std::string_view text);

std::string toUtf8(std::u16string_view s);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view s);
// The same into out, replacing its content and reusing its storage (for a stream of fields).
void decodeUtf8(std::string_view s, std::u16string& out);

} // namespace mesh
