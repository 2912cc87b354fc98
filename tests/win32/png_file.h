// A PNG file of 8-bit RGB pixels, written without a compression library (stored deflate blocks):
// the screenshots of the Windows window tests, for a person to look at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace mesh::test {

// Works bit by bit without a table. The complement on entry and exit cancel each other between
// calls, so an earlier result passed as crc continues over further bytes, and zero bytes give crc
// back unchanged.
inline std::uint32_t crc32(const unsigned char* p, std::size_t n, std::uint32_t crc = 0)
{
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// rgb: width × height × 3 bytes, rows from the top. False when the file cannot be written.
inline bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    std::vector<unsigned char> raw; // each row with its filter byte (none)
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y)),
                   rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y + 1)));
    }
    // The zlib header: read as one big-endian number, 0x7801 is 30721 = 31 × 991, and readers
    // require that multiple of 31.
    std::vector<unsigned char> z{0x78, 0x01};
    // Adler-32 runs over the uncompressed bytes; the reduction keeps both sums below 65536, so
    // they pack into 32 bits without overlapping.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length field has 16 bits: 70000 bytes become blocks of 65535 and 4465.
    // Empty input still gets one final block of length 0.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n & 0xFF));
        z.push_back(static_cast<unsigned char>(n >> 8));
        // The length is followed by its complement, low byte first: 4465 is 0x1171, written as 71
        // 11 8E EE.
        z.push_back(static_cast<unsigned char>(~n & 0xFF));
        z.push_back(static_cast<unsigned char>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty())
            break;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int s = 24; s >= 0; s -= 8)
        z.push_back(static_cast<unsigned char>(adler >> s));

    std::string out = "\x89PNG\r\n\x1a\n";
    // The length counts the data alone, while the checksum covers type and data.
    const auto chunk = [&](const char* type, const std::vector<unsigned char>& data) {
        const std::uint32_t n = static_cast<std::uint32_t>(data.size());
        for (int s = 24; s >= 0; s -= 8)
            out += static_cast<char>(n >> s);
        std::vector<unsigned char> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        out.append(reinterpret_cast<const char*>(typed.data()), typed.size());
        const std::uint32_t crc = crc32(typed.data(), typed.size());
        for (int s = 24; s >= 0; s -= 8)
            out += static_cast<char>(crc >> s);
    };
    std::vector<unsigned char> header;
    for (const std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        for (int s = 24; s >= 0; s -= 8)
            header.push_back(static_cast<unsigned char>(v >> s));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter choice, no interlace
    chunk("IHDR", header);
    chunk("IDAT", z);
    chunk("IEND", {});
    // Binary mode keeps Windows from turning each 0x0A byte into two bytes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(file.write(out.data(), static_cast<std::streamsize>(out.size())));
}

} // namespace mesh::test
