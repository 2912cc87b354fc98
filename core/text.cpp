// Text operations on UTF-16 text with the edge rules every other part of the engine relies on.
#include "core/text.h"

#include <algorithm>
#include <charconv>

namespace mesh {

std::u16string copy(std::u16string_view s, std::int64_t start, std::int64_t count)
{
    if (start < 1)
        start = 1;
    // The size is made signed so that it compares with start and count without turning a negative
    // count into a huge one.
    const auto size = static_cast<std::int64_t>(s.size());
    if (start > size || count <= 0)
        return {};
    // At least 1, since start is now between 1 and size. Cutting count to this avoids computing
    // start + count, which could overflow: for "abc", start 2 and the largest count, 2 units are
    // available and 2 are taken.
    const std::int64_t available = size - start + 1;
    return std::u16string(s.substr(static_cast<std::size_t>(start - 1),
                                   static_cast<std::size_t>(std::min(count, available))));
}

std::int64_t pos(std::u16string_view needle, std::u16string_view s)
{
    // The library's find reports an empty needle at index 0, which would come out as position 1
    // rather than 0.
    if (needle.empty() || s.empty())
        return 0;
    const auto at = s.find(needle);
    return at == std::u16string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::u16string replaceAll(std::u16string_view s, std::u16string_view from, std::u16string_view to)
{
    // An empty from would be found at every index without moving at forward, and the loop below
    // would not end.
    if (from.empty())
        return std::u16string(s);
    std::u16string out;
    out.reserve(s.size());
    std::size_t at = 0;
    for (;;) {
        const auto hit = s.find(from, at);
        if (hit == std::u16string_view::npos)
            break;
        out.append(s.substr(at, hit - at));
        out.append(to);
        // The search goes on in s behind the match, so replaced text is not searched again: "aaa"
        // with "aa" replaced by "a" gives "aa".
        at = hit + from.size();
    }
    out.append(s.substr(at));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    // Without the cast, UTF-8 bytes from 0x80 up are negative where char is signed, would compare
    // below the blank and be cut off.
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::u16string trim(std::u16string_view s)
{
    // The UTF-16 argument selects the inline overload of the header, not the byte version above.
    return std::u16string(trimmed(s));
}

// Writes no terminator: the text ends at the returned pointer. The ranges up to 9999 are settled
// first, and the general path below takes larger and negative values.
char16_t* writeInt(char16_t* p, std::int64_t v)
{
    // Mesh digits are mostly one digit, first-level parts and elevation codes two.
    if (v >= 0 && v < 10) {
        *p = static_cast<char16_t>(u'0' + v);
        return p + 1;
    }
    if (v >= 10 && v < 100) {
        p[0] = static_cast<char16_t>(u'0' + v / 10);
        p[1] = static_cast<char16_t>(u'0' + v % 10);
        return p + 2;
    }
    if (v >= 100 && v < 10000) { // elevations
        const int digits = v < 1000 ? 3 : 4;
        for (int i = digits - 1; i >= 0; --i, v /= 10)
            p[i] = static_cast<char16_t>(u'0' + v % 10);
        return p + digits;
    }
    // Work on the magnitude as unsigned so that the most negative value needs no special case.
    std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    if (v < 0)
        *p++ = u'-';
    // The length is counted first so that the digits, which come out last one first, need no
    // reversing afterwards.
    std::size_t digits = 1;
    for (std::uint64_t rest = magnitude; rest >= 10; rest /= 10)
        ++digits;
    // The digits from the last one back, straight into place.
    char16_t* const end = p + digits;
    char16_t* at = end;
    do {
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

void appendInt(std::u16string& out, std::int64_t v)
{
    // The longest text, "-9223372036854775808", fills the 20 units exactly.
    char16_t buffer[kIntTextMax];
    out.append(buffer, writeInt(buffer, v));
}

char* writeInt(char* p, std::int64_t v)
{
    // The error code of to_chars needs no look: 20 bytes hold any 64-bit value, signed or
    // unsigned.
    return std::to_chars(p, p + kIntTextMax, v).ptr;
}

char* writeInt(char* p, std::uint64_t v)
{
    return std::to_chars(p, p + kIntTextMax, v).ptr;
}

void appendInt(std::string& out, std::int64_t v)
{
    char buffer[kIntTextMax];
    out.append(buffer, writeInt(buffer, v));
}

void appendInt(std::string& out, std::uint64_t v)
{
    char buffer[kIntTextMax];
    out.append(buffer, writeInt(buffer, v));
}

std::optional<std::uint64_t> readWhole(std::string_view s, std::size_t maxDigits)
{
    // Length is checked before any digit is read, so the sum below cannot overflow. Leading zeros
    // count towards it: "007" is none when maxDigits is 2.
    if (s.empty() || s.size() > std::min<std::size_t>(maxDigits, 19))
        return std::nullopt; // 19 digits stay below 2^64
    std::uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    appendJsonContent(out, text);
    out += '"';
}

void appendJsonContent(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const Utf8Character ch = readUtf8(text, i);
            // Only one byte is given up for each U+FFFD, and reading resumes at the next. A
            // three-byte character cut after two bytes therefore gives two replacements.
            if (ch.length == 0 || ch.length == std::string_view::npos) {
                out += "\\ufffd";
            } else {
                out.append(text.substr(i, ch.length));
                // The loop's own increment adds the last byte of the character.
                i += ch.length - 1;
            }
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
}

std::u16string intToText(std::int64_t v)
{
    std::u16string out;
    appendInt(out, v);
    return out;
}

std::string toUtf8(std::u16string_view s)
{
    // Three bytes for each unit is the most needed: a lone unit takes up to three, a surrogate
    // pair four for its two units. writeUtf8 does not check for room, so this size must hold.
    std::string out(s.size() * 3, '\0');
    char* p = out.data();
    // writeUtf8 moves i itself, by one unit or by two for a pair.
    for (std::size_t i = 0; i < s.size();)
        p = writeUtf8(p, s, i);
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

void decodeUtf8(std::string_view s, std::u16string& out)
{
    // Never more UTF-16 units than bytes: size the buffer once and write through a pointer.
    out.resize(s.size());
    char16_t* o = out.data();
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        const Utf8Character c = readUtf8(s, i);
        // One unit out for one byte in, which keeps the output within the size set above even for
        // wholly invalid input.
        if (c.length == 0 || c.length == std::string_view::npos) {
            *o++ = u'\uFFFD';
            ++i;
            continue;
        }
        // Beyond U+FFFF the value becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
        // upper bits give D83D and lower ten bits DE00.
        if (c.value >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((c.value - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((c.value - 0x10000) & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(c.value);
        }
        i += c.length;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::u16string fromUtf8(std::string_view s)
{
    std::u16string out;
    decodeUtf8(s, out);
    return out;
}

} // namespace mesh
