// Build step: turns one of our XPM pictures into a Windows icon file (.ico) with one image.
//
//   xpm_to_ico picture.xpm picture.ico
//
// Reads the XPM subset our pictures use: "c" colours written as #RRGGBB or None, any number of
// characters per pixel, no hot spot or extensions. Writes a 16-colour palette image (4 bits per
// pixel), the form of our program icons, with None as the transparency mask. Standard C++ only,
// so that it runs wherever the build does.
#include "xpm_reader.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using xpm::Colour;
using xpm::Picture;

void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFFu);
    out += static_cast<char>((v >> 8) & 0xFFu);
}

void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// Bytes of one bitmap row of the given bits per pixel, padded to four bytes.
std::uint32_t rowBytes(int width, int bits)
{
    return ((static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31u) / 32u) * 4u;
}

std::string writeIco(const Picture& p)
{
    constexpr int bits = 4;
    constexpr std::uint32_t paletteEntries = 16;
    const std::uint32_t height = static_cast<std::uint32_t>(p.height);
    const std::uint32_t colourBytes = rowBytes(p.width, bits) * height;
    const std::uint32_t maskBytes = rowBytes(p.width, 1) * height;
    const std::uint32_t imageBytes = 40 + paletteEntries * 4 + colourBytes + maskBytes;

    std::string out;
    // The icon directory and its one entry.
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, 1);
    out += static_cast<char>(p.width == 256 ? 0 : p.width);
    out += static_cast<char>(p.height == 256 ? 0 : p.height);
    out += static_cast<char>(paletteEntries);
    out += '\0';
    put16(out, 1); // planes
    put16(out, static_cast<unsigned>(bits));
    put32(out, imageBytes);
    put32(out, 22); // the image follows the directory

    // The image: an info header whose height counts the colour bitmap and the mask together.
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(p.width));
    put32(out, 2 * height);
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0); // uncompressed
    put32(out, colourBytes + maskBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (std::uint32_t i = 0; i < paletteEntries; ++i) {
        const Colour c = i < p.palette.size() ? p.palette[i] : Colour{};
        out += static_cast<char>(c.b);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.r);
        out += '\0';
    }

    const std::size_t width = static_cast<std::size_t>(p.width);
    auto pixel = [&](std::size_t x, std::size_t y) { return p.pixels[y * width + x]; };
    for (std::size_t y = height; y-- > 0;) {
        std::string row(rowBytes(p.width, bits), '\0');
        for (std::size_t x = 0; x < width; ++x) {
            // Two pixels a byte, the left one in the high half.
            const unsigned index = static_cast<unsigned>(pixel(x, y) < 0 ? 0 : pixel(x, y));
            row[x / 2] = static_cast<char>(static_cast<unsigned char>(row[x / 2]) |
                                           (x % 2 == 0 ? index << 4 : index));
        }
        out += row;
    }
    for (std::size_t y = height; y-- > 0;) {
        std::string row(rowBytes(p.width, 1), '\0');
        for (std::size_t x = 0; x < width; ++x)
            if (pixel(x, y) < 0)
                row[x / 8] = static_cast<char>(static_cast<unsigned char>(row[x / 8]) | (0x80u >> (x % 8)));
        out += row;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: xpm_to_ico picture.xpm picture.ico\n", stderr);
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read the picture");
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const Picture picture = xpm::readXpm(text);
        if (picture.palette.size() > 16)
            throw std::runtime_error("more than 16 colours with black");
        const std::string ico = writeIco(picture);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        if (!out.write(ico.data(), static_cast<std::streamsize>(ico.size())))
            throw std::runtime_error("cannot write the icon");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xpm_to_ico: %s: %s\n", argv[1], e.what());
        std::remove(argv[2]); // no half-written icon for the next build to take as up to date
        return 1;
    }
    return 0;
}
