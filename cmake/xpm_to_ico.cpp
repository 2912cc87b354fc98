// Build step: turns one of our XPM pictures into a Windows icon file (.ico) with one image.
//
//   xpm_to_ico picture.xpm picture.ico
//
// Reads the XPM subset our pictures use: "c" colours written as #RRGGBB or None, any number of
// characters per pixel, no hot spot or extensions. Writes a 16-colour palette image (4 bits per
// pixel), the form of our program icons, with None as the transparency mask. Standard C++ only,
// so that it runs wherever the build does.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    auto operator<=>(const Colour&) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    // One entry per pixel, rows from the top: the palette index, or -1 for a transparent pixel.
    std::vector<int> pixels;
    std::vector<Colour> palette;
};

// The quoted strings of a C source, in order. XPM strings of ours carry no escapes.
std::vector<std::string> quotedStrings(const std::string& text)
{
    std::vector<std::string> strings;
    std::size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string::npos) {
        const std::size_t end = text.find('"', pos + 1);
        if (end == std::string::npos)
            throw std::runtime_error("unterminated string");
        strings.push_back(text.substr(pos + 1, end - pos - 1));
        pos = end + 1;
    }
    return strings;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw std::runtime_error(std::string("not a hexadecimal digit: ") + c);
}

// The colour of a "c" key; false for None, the transparent one.
bool parseColour(const std::string& value, Colour& colour)
{
    if (value == "None" || value == "none")
        return false;
    if (value.size() != 7 || value[0] != '#')
        throw std::runtime_error("colour not in the form #RRGGBB: " + value);
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint8_t>(hexDigit(value[i]) * 16 + hexDigit(value[i + 1]));
    };
    colour = {byte(1), byte(3), byte(5)};
    return true;
}

Picture readXpm(const std::string& text)
{
    const std::vector<std::string> strings = quotedStrings(text);
    if (strings.empty())
        throw std::runtime_error("no XPM header");
    std::istringstream header(strings[0]);
    int colours = 0, perPixel = 0;
    Picture picture;
    if (!(header >> picture.width >> picture.height >> colours >> perPixel) || picture.width < 1 ||
        picture.height < 1 || picture.width > 256 || picture.height > 256 || colours < 1 || perPixel < 1)
        throw std::runtime_error("XPM header out of range: " + strings[0]);
    const std::size_t rows = static_cast<std::size_t>(picture.height);
    if (strings.size() < 1 + static_cast<std::size_t>(colours) + rows)
        throw std::runtime_error("XPM shorter than its header says");

    // Black comes first: a transparent pixel keeps index 0, and black there leaves the screen
    // unchanged under the mask.
    picture.palette.push_back({});
    std::map<std::string, int> indexOf;
    for (int i = 1; i <= colours; ++i) {
        const std::string& line = strings[static_cast<std::size_t>(i)];
        if (line.size() < static_cast<std::size_t>(perPixel))
            throw std::runtime_error("short colour line: " + line);
        const std::string key = line.substr(0, static_cast<std::size_t>(perPixel));
        std::istringstream rest(line.substr(static_cast<std::size_t>(perPixel)));
        std::string word, value;
        while (rest >> word)
            if (word == "c" && rest >> value)
                break;
        if (value.empty())
            throw std::runtime_error("colour line without a c colour: " + line);
        Colour colour;
        int index = -1;
        if (parseColour(value, colour)) {
            index = 0;
            while (static_cast<std::size_t>(index) < picture.palette.size() &&
                   picture.palette[static_cast<std::size_t>(index)] != colour)
                ++index;
            if (static_cast<std::size_t>(index) == picture.palette.size())
                picture.palette.push_back(colour);
        }
        indexOf[key] = index;
    }
    if (picture.palette.size() > 16)
        throw std::runtime_error("more than 16 colours with black");

    const std::size_t width = static_cast<std::size_t>(picture.width);
    const std::size_t pp = static_cast<std::size_t>(perPixel);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::string& row = strings[1 + static_cast<std::size_t>(colours) + y];
        if (row.size() != width * pp)
            throw std::runtime_error("row " + std::to_string(y) + " is not " + std::to_string(width) +
                                     " pixels wide");
        for (std::size_t x = 0; x < width; ++x) {
            const auto found = indexOf.find(row.substr(x * pp, pp));
            if (found == indexOf.end())
                throw std::runtime_error("row " + std::to_string(y) + " uses an undefined colour");
            picture.pixels.push_back(found->second);
        }
    }
    return picture;
}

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
        const std::string ico = writeIco(readXpm(text));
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
