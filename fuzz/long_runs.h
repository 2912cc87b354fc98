// Lets a short fuzzer input stand for a long text: byte 0x01 followed by a byte n repeats the
// character before it (n + 1) × 256 more times, so that the runs that once took minutes are three
// bytes away from any seed. A run of zeros (trailing zeros, an exponent's leading ones) goes up to
// 65,536, which must cost one pass; a run of any other character stops at 1,100, about the
// significant digits of an exact double. Significant digits are arithmetic that an exact answer
// cannot skip (a product of two numbers of n digits costs n² steps here), so a target leaves out
// a text with more of them in one number than it can afford per input: significantDigits.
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

// The most significant digits of any number in the text: a run of digits and points without its
// zeros at either end.
inline std::size_t significantDigits(const std::string& text)
{
    std::size_t most = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text.find_first_not_of("0123456789.", i);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        std::size_t first = text.find_first_not_of("0.", i);
        if (first != std::string::npos && first < stop) {
            std::size_t last = text.find_last_not_of("0.", stop - 1);
            std::size_t n = 0;
            for (std::size_t k = first; k <= last; ++k)
                n += text[k] != '.' ? 1 : 0;
            most = std::max(most, n);
        }
        i = stop == i ? i + 1 : stop;
    }
    return most;
}

} // namespace mesh::fuzz
