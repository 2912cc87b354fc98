// Lets a short fuzzer input stand for a long text: byte 0x01 followed by a byte n repeats the
// character before it (n + 1) × 256 more times, so that the runs that once took minutes are three
// bytes away from any seed. A run of zeros (trailing zeros, an exponent's leading ones) goes up to
// 65,536, which must cost one pass; a run of any other character stops at 1,100, about the
// significant digits of an exact double, since every one of them is arithmetic that the exact
// answer cannot skip.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mesh::fuzz {

inline std::string withLongRuns(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && i + 1 < size && !out.empty()) {
            const std::size_t n = (std::size_t{data[i + 1]} + 1) * 256;
            out.append(out.back() == '0' ? n : std::min<std::size_t>(n, 1100), out.back());
            ++i;
            continue;
        }
        out += static_cast<char>(data[i]);
    }
    return out;
}

} // namespace mesh::fuzz
