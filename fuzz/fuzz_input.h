// Turns fuzzer bytes into UTF-16 text: an even first byte reads the rest as UTF-8 (readable
// seeds), an odd one as raw UTF-16LE code units (lone surrogates, NUL, anything).
#pragma once

#include "core/text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::fuzz {

inline std::u16string text(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    if (data[0] % 2 == 0)
        return fromUtf8(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    std::u16string out;
    out.reserve((size - 1) / 2);
    for (std::size_t i = 1; i + 1 < size; i += 2)
        out.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return out;
}

// Splits at U+000A into at most n pieces (the last takes the rest).
inline std::vector<std::u16string> pieces(const std::u16string& t, std::size_t n)
{
    std::vector<std::u16string> out;
    std::size_t start = 0;
    while (out.size() + 1 < n) {
        const auto at = t.find(u'\n', start);
        if (at == std::u16string::npos)
            break;
        out.push_back(t.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(t.substr(start));
    out.resize(n);
    return out;
}

} // namespace mesh::fuzz
