// Text operations on UTF-16 text with the edge rules every other part of the engine relies on.
#include "text.h"

#include <algorithm>

namespace mesh {

std::u16string copy(std::u16string_view s, std::int64_t start, std::int64_t count)
{
    if (start < 1)
        start = 1;
    const auto size = static_cast<std::int64_t>(s.size());
    if (start > size || count <= 0)
        return {};
    const std::int64_t available = size - start + 1;
    return std::u16string(s.substr(static_cast<std::size_t>(start - 1),
                                   static_cast<std::size_t>(std::min(count, available))));
}

std::int64_t pos(std::u16string_view needle, std::u16string_view s)
{
    if (needle.empty() || s.empty())
        return 0;
    const auto at = s.find(needle);
    return at == std::u16string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::u16string replaceAll(std::u16string_view s, std::u16string_view from, std::u16string_view to)
{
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
        at = hit + from.size();
    }
    out.append(s.substr(at));
    return out;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

std::u16string trim(std::u16string_view s)
{
    return std::u16string(trimmed(s));
}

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
    char16_t buffer[kIntTextMax];
    out.append(buffer, writeInt(buffer, v));
}

std::u16string intToText(std::int64_t v)
{
    std::u16string out;
    appendInt(out, v);
    return out;
}

std::u16string fromAscii(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (const char c : s)
        out.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
    return out;
}

std::string toUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void decodeUtf8(std::string_view s, std::u16string& out)
{
    // Never more UTF-16 units than bytes: size the buffer once and write through a pointer.
    out.resize(s.size());
    char16_t* o = out.data();
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        const std::size_t length = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length != 0 && i + length <= s.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        if (!valid) {
            *o++ = u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(c);
        }
        i += length;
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
