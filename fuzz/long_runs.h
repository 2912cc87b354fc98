// Lets a short fuzzer input stand for a long text: byte 0x01 followed by a byte n repeats the
// character before it (n + 1) × 256 more times, so that digit runs of tens of thousands, the
// inputs that once took minutes, are three bytes away from any seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mesh::fuzz {

inline std::string withLongRuns(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && i + 1 < size && !out.empty()) {
            out.append((std::size_t{data[i + 1]} + 1) * 256, out.back());
            ++i;
            continue;
        }
        out += static_cast<char>(data[i]);
    }
    return out;
}

} // namespace mesh::fuzz
