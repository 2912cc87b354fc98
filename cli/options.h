// The command line of `meshcode`: its commands and the options of each, read into one value.
#pragma once

#include "cli/columns.h"
#include "cli/geometry_output.h"
#include "core/position_row.h"
#include "cli/text_codec.h"
#include "core/fault.h"
#include "core/mesh_levels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::cli {

class Io;

// Japanese when the first of LC_ALL, LC_MESSAGES and LANG that is set begins with "ja".
Language languageFromEnvironment(const Io& io);

enum class ConvertOutput { Csv, Geojson };

struct ConvertOptions {
    ConvertSettings settings;
    bool windowTexts = false;               // the windows' reading, texts and codes, text for text
    std::vector<grid::Level> levels;        // --levels: the code columns, strict codes only
    Column latitude{1, {}};
    Column longitude{2, {}};
    Column elevation;
    bool header = false;
    char delimiter = ',';
    std::optional<Encoding> inputEncoding;  // none: told from the bytes
    std::optional<Encoding> outputEncoding; // none: that of the first input
    std::optional<bool> outputBom;          // none: when the first input has one
    std::string output = "-";
    std::vector<std::string> files;         // none: standard input
    unsigned threads = 0;                   // 0: one per processor
    std::uint64_t maxRecord = std::uint64_t{64} << 20; // bytes of one record (input without line ends stops here)
    std::optional<bool> progress;           // none: when standard error is a terminal
    ConvertOutput format = ConvertOutput::Csv;
    std::optional<GeojsonCrs> crs;          // --crs: the crs member of the GeoJSON
    bool quiet = false;                     // no message for a bad record, no summary
    std::string rejects;                    // the file that gets the bad records as they came; empty: none
};

enum class CellOutput { Text, Csv, Tsv, Geojson, Wkt };

struct CellOptions {
    // --twofold-form: how a 2x code is read; the standard's even digits unless the windows' row and
    // column are asked for.
    grid::TwofoldForm twofold = grid::TwofoldForm::EvenDigits;
    CellOutput output = CellOutput::Text;
    bool area = false;              // --area: the cell's area on GRS80 in km² too
    std::optional<GeojsonCrs> crs;  // --crs: the crs member of the GeoJSON
    std::vector<std::string> codes; // none: one code a line from standard input
};

// cover, parent, children, neighbours, distance, compact, uncompact: cells of the strict grid.
struct GisOptions {
    std::optional<grid::Level> level;
    GeometryFormat format = GeometryFormat::Codes;
    std::optional<GeojsonCrs> crs;                  // --crs: the crs member of the GeoJSON
    std::optional<std::array<std::string, 4>> bbox; // south, west, north, east as given
    std::string geojson;                            // cover: the file of the area
    std::optional<std::string> perFeature;          // cover --geojson: the key that labels each feature's cells
    grid::CoverMode mode = grid::CoverMode::Overlap; // cover: which cells a region takes
    std::int64_t distance = 1;                      // neighbours: how many steps away
    bool ring = false;                              // neighbours: only the cells exactly `distance` away
    std::uint64_t maxCells = 10000000;              // cover: cells in all; neighbours: around one code
    std::uint64_t maxGeojson = std::uint64_t{256} << 20; // cover: bytes of the --geojson file
    std::string output = "-";
    std::vector<std::string> codes;                 // none: one code a line from standard input
    grid::TwofoldForm twofold = grid::TwofoldForm::EvenDigits; // --twofold-form: how 2x codes are read
    Encoding outputEncoding = Encoding::Utf8; // what the output is written in (--output-encoding)
};

enum class CountOutput { Csv, Geojson, Wkt };

// count: the positions of convert's input, counted per cell of one level.
struct CountOptions {
    ConvertOptions input; // the columns, header, delimiter, encoding, files and --decimal
    grid::Level level = grid::Level::Standard;
    std::vector<Column> sums;
    CountOutput format = CountOutput::Csv;
    std::optional<GeojsonCrs> crs; // --crs: the crs member of the GeoJSON
};

struct CommandLine {
    enum class Action {
        Help, Version, Convert, Cell, Cover, Parent, Children, Neighbours, Count, Distance, Compact, Uncompact, Dissolve,
        Error
    };
    Action action = Action::Help;
    Language language = Language::English;
    std::string error; // what is wrong, in the language, for Action::Error
    std::vector<std::string> warnings;
    ConvertOptions convert;
    CellOptions cell;
    GisOptions gis;
    CountOptions count;
    // What cell, cover, parent, children and neighbours write is in this encoding (none: UTF-8);
    // they have no input to take one from. convert and count keep theirs with their input's.
    std::optional<OutputEncoding> outputEncoding;
};

// args are the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args, Language environmentLanguage);

// The command words the parser takes, each with its command:: bit ("neighbors" too).
struct CommandWord {
    std::string_view name;
    unsigned bit;
};
std::vector<CommandWord> commandWords();

} // namespace mesh::cli
