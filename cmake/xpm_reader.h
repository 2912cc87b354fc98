// Build step helper: reads the XPM subset our pictures use ("c" colours written as #RRGGBB or
// None, any number of characters per pixel, no hot spot or extensions) into palette indexes.
// Standard C++ only, shared by the build tools that turn our pictures into other forms.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace xpm {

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
inline std::vector<std::string> quotedStrings(const std::string& text)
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

inline int hexDigit(char c)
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
inline bool parseColour(const std::string& value, Colour& colour)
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

inline Picture readXpm(const std::string& text)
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

} // namespace xpm
