// Every option of `meshcode`, described once: its names, whether it takes a value, the commands
// that take it, what it sets, and its lines in the help in both languages. The parser and
// --help both read this table.
#pragma once

#include "cli/options.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mesh::cli {

// The commands, as a set of bits.
namespace command {
inline constexpr unsigned kConvert = 1u << 0;
inline constexpr unsigned kCell = 1u << 1;
inline constexpr unsigned kCover = 1u << 2;
inline constexpr unsigned kParent = 1u << 3;
inline constexpr unsigned kChildren = 1u << 4;
inline constexpr unsigned kNeighbours = 1u << 5;
inline constexpr unsigned kCount = 1u << 6;
inline constexpr unsigned kDistance = 1u << 7;
inline constexpr unsigned kCompact = 1u << 8;
inline constexpr unsigned kUncompact = 1u << 9;
inline constexpr unsigned kDissolve = 1u << 10;
inline constexpr unsigned kRelatives = kParent | kChildren | kNeighbours;
inline constexpr unsigned kSets = kCompact | kUncompact; // sets of codes in, cells out
inline constexpr unsigned kOutlines = kDissolve;          // sets of codes in, polygons out
inline constexpr unsigned kAll = kConvert | kCell | kCover | kRelatives | kCount | kDistance | kSets | kOutlines;
} // namespace command

// One option as given: its name (with the dashes) and its value after "=" or in the next argument.
struct GivenOption {
    std::string name;
    std::optional<std::string> value; // always there for an option that takes one
};

// What an option's action works on: the command line being built, and the ways to refuse a value.
class OptionContext {
public:
    explicit OptionContext(CommandLine& commandLine) : cl(commandLine) { }

    CommandLine& cl;
    bool extensionChosen = false; // convert: --extension or --no-extension given
    bool positionTexts = false;   // convert: --position-texts given
    const struct OptionRow* current = nullptr; // the option being applied
    std::optional<grid::Level> countLevel; // count: --level given
    std::string outputEncodingGiven;       // --output-encoding as given, for a message
    std::optional<GeojsonCrs> crs;         // --crs given: the command's GeoJSON takes it

    Language language() const { return cl.language; }
    // The input options: convert's own, or those count reads its input with.
    ConvertOptions& input() { return cl.action == CommandLine::Action::Count ? cl.count.input : cl.convert; }
    // The first fault of the command line is the one reported; later ones are ignored.
    void error(std::string_view message);
    void badValue(const GivenOption& g);
    // "NAME=VALUE: " and the model's words for why it refuses the value.
    void refuse(const GivenOption& g, const Refusal& refusal);
    Column column(const GivenOption& g);
    std::optional<grid::Level> level(const GivenOption& g);
    void levelList(const GivenOption& g, std::vector<grid::Level>& out);
};

// Where an option's lines stand in the help: each place follows a stretch of prose.
enum class HelpPlace {
    None, // no lines of its own (described with another option, or in the prose)
    ConvertPosition,
    ConvertCodes,
    ConvertWindow,
    ConvertOutput,
    Cell,
    Cover,
    Relatives,
    Count,
    Other,
};

struct OptionRow {
    std::string_view name;
    std::string_view alias; // a second name ("-d"), or empty
    bool takesValue;
    unsigned commands; // command:: bits
    void (*apply)(OptionContext& context, const GivenOption& given);
    HelpPlace place;
    // Its lines in the help as they stand, aligned by hand (the Japanese columns are counted in
    // display width); empty when place is None.
    std::string_view japanese;
    std::string_view english;
    // The values it takes, listed when a value is refused ("csv, geojson"); empty when the help
    // line says it or the value is free.
    std::string_view values = {};
};

// In the order the help lists them.
std::span<const OptionRow> optionTable();

// The value readers that options share.
std::optional<std::size_t> positiveNumber(std::string_view s);
std::optional<Language> languageNamed(std::string_view s);

} // namespace mesh::cli
