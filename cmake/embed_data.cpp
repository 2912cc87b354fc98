// Build step: turns one of our data files into a C++ source that defines it as a constant, for
// the native Windows windows, which carry their pictures and help text inside the program.
//
//   embed_data picture NAME picture.xpm out.cpp   mesh::embedded::Picture NAME, 0xAARRGGBB pixels
//   embed_data text NAME text.txt out.cpp         std::string_view NAME, the file's bytes
//
// Standard C++ only, so that it runs wherever the build does.
#include "xpm_reader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read the file");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string pictureSource(const std::string& name, const std::string& text)
{
    const xpm::Picture p = xpm::readXpm(text);
    std::ostringstream out;
    out << "// Made by the build from a picture of ours; edit the .xpm instead.\n"
        << "#include \"ui/win32/embedded.h\"\n\n"
        << "namespace {\nconst std::uint32_t pixels[] = {";
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        const int index = p.pixels[i];
        std::uint32_t argb = 0; // transparent
        if (index >= 0) {
            const xpm::Colour c = p.palette[static_cast<std::size_t>(index)];
            argb = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
        out << (i % 8 == 0 ? "\n    " : " ") << "0x" << std::hex << argb << std::dec << "u,";
    }
    out << "\n};\n} // namespace\n\nnamespace mesh::embedded {\n"
        << "extern const Picture " << name << ";\n"
        << "const Picture " << name << "{" << p.width << ", " << p.height << ", pixels};\n"
        << "} // namespace mesh::embedded\n";
    return out.str();
}

std::string textSource(const std::string& name, const std::string& text)
{
    std::ostringstream out;
    out << "// Made by the build from a text of ours; edit the text file instead.\n"
        << "#include \"ui/win32/embedded.h\"\n\n"
        << "namespace {\nconst char bytes[] = {";
    for (std::size_t i = 0; i < text.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(static_cast<signed char>(text[i])) << ",";
    out << "\n    0};\n} // namespace\n\nnamespace mesh::embedded {\n"
        << "extern const std::string_view " << name << ";\n"
        << "const std::string_view " << name << "{bytes, " << text.size() << "};\n"
        << "} // namespace mesh::embedded\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: embed_data picture|text NAME in out.cpp\n", stderr);
        return 2;
    }
    const std::string kind = argv[1];
    try {
        const std::string text = readFile(argv[3]);
        std::string source;
        if (kind == "picture")
            source = pictureSource(argv[2], text);
        else if (kind == "text")
            source = textSource(argv[2], text);
        else
            throw std::runtime_error("the kind is picture or text");
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        if (!out.write(source.data(), static_cast<std::streamsize>(source.size())))
            throw std::runtime_error("cannot write the source");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embed_data: %s: %s\n", argv[3], e.what());
        std::remove(argv[4]);
        return 1;
    }
    return 0;
}
