// The command line: what each option sets, the defaults that depend on others, and the errors.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace mesh::cli {
namespace {

// Parses one argument list as if the environment had asked for env. English is the default because
// the error and warning texts below are compared in English; a row that tests the choice of
// language passes its own. The list is taken by value, so a braced list can be written at the
// call, and it begins with the command, not a program name.
CommandLine parse(std::vector<std::string> args, Language env = Language::English)
{
    return parseCommandLine(args, env);
}

TEST(Options, ConvertDefaultsAreStrictCodesAlone)
{
    const CommandLine cl = parse({"convert"});
    // The options are read only once the action is known to be Convert: a failed assertion leaves
    // the test here.
    ASSERT_EQ(cl.action, CommandLine::Action::Convert);
    const ConvertOptions& o = cl.convert;
    EXPECT_FALSE(o.windowTexts);
    // Strict codes are on without being asked for, while the position texts and the extension stay
    // off until an option names them.
    EXPECT_TRUE(o.settings.jis);
    EXPECT_FALSE(o.settings.positionTexts);
    EXPECT_FALSE(o.settings.extension);
    // An empty list records that no levels were chosen; --levels=3,6 gives two entries.
    EXPECT_TRUE(o.levels.empty());
    EXPECT_EQ(o.format, ConvertOutput::Csv);
    EXPECT_FALSE(o.quiet);
    EXPECT_TRUE(o.rejects.empty());
    // Columns count from 1, so input without options has latitude in its first column and
    // longitude in its second. Elevation has no default column, which is why it is asked whether
    // it was given at all.
    EXPECT_EQ(o.latitude.number, 1u);
    EXPECT_EQ(o.longitude.number, 2u);
    EXPECT_FALSE(o.elevation.given());
    EXPECT_FALSE(o.header);
    EXPECT_EQ(o.delimiter, ',');
    // "-" is the name for a standard stream, so output goes there unless -o names a file.
    EXPECT_EQ(o.output, "-");
    EXPECT_TRUE(o.files.empty());

    // The windows' texts: the window as it opens.
    const ConvertOptions& w = parse({"convert", "--window-texts"}).convert;
    // w refers to a member of the temporary that parse returned. Binding the reference straight to
    // that member keeps the whole temporary alive to the end of the test; reaching it through a
    // function that returns a reference would leave w dangling.
    EXPECT_TRUE(w.windowTexts);
    EXPECT_FALSE(w.settings.decimal);
    // The one switch turns over three of the defaults checked above: jis goes off, and
    // positionTexts and extension come on.
    EXPECT_FALSE(w.settings.jis);
    EXPECT_TRUE(w.settings.positionTexts);
    EXPECT_EQ(w.settings.format, LineFormat::Marked);
    EXPECT_TRUE(w.settings.lineElevation);
    EXPECT_TRUE(w.settings.extension);
    EXPECT_FALSE(w.settings.tokyo);
}

// Runs each row through a fresh parse, so no row depends on the one before it, and checks only the
// fields its predicate names. A changed default therefore shows here only where a predicate reads
// that field.
TEST(Options, ConvertOptions)
{
    struct Case {
        std::vector<std::string> args;
        // Every lambda has its own type, so std::function is what lets them share one array. Their
        // auto& parameter becomes a const reference, and a predicate cannot change the options it
        // judges.
        std::function<bool(const ConvertOptions&)> holds;
        const char* what;
    };
    // Some rows show one option filling different fields by its value. --lat=3 sets a column
    // number and leaves header false, while --lat=緯度 sets a name and turns header on.
    // --format=geojson sets the output's format, but --format=dd.mmss sets the summary line's.
    // After "--", -b.csv is a file and not an option, and a lone "-" stays in the list of files in
    // its place.
    const Case cases[] = {
        {{"convert", "--window-texts", "-d"}, [](auto& o) { return o.settings.decimal && !o.settings.jis; }, "-d"},
        {{"convert", "--jis"}, [](auto& o) { return o.settings.jis && !o.settings.extension && !o.windowTexts; },
         "--jis is the default"},
        {{"convert", "--extension"}, [](auto& o) { return o.settings.jis && o.settings.extension; },
         "strict codes keep an extension that was asked for"},
        {{"convert", "--position-texts", "--levels=3,6"},
         [](auto& o) { return o.settings.positionTexts && o.levels.size() == 2; }, "the boxes' texts and chosen levels"},
        {{"convert", "--window-texts", "--line-format=dd.mmss"},
         [](auto& o) { return o.settings.format == LineFormat::Packed; }, "dd.mmss"},
        {{"convert", "--line-format", "dd.dddd"}, [](auto& o) { return o.settings.format == LineFormat::DecimalDegrees; }, "value apart"},
        {{"convert", "--line-format=2"}, [](auto& o) { return o.settings.format == LineFormat::Marked; }, "number"},
        {{"convert", "--format=dd.mmss"}, [](auto& o) { return o.settings.format == LineFormat::Packed; },
         "the line's formats by their old option"},
        {{"convert", "--format=geojson"},
         [](auto& o) { return o.format == ConvertOutput::Geojson && o.outputEncoding == Encoding::Utf8 && o.outputBom == false; },
         "GeoJSON is UTF-8"},
        {{"convert", "--format=csv", "--rejects=bad.csv", "-q"},
         [](auto& o) { return o.format == ConvertOutput::Csv && o.rejects == "bad.csv" && o.quiet; }, "rejects, quiet"},
        {{"convert", "--window-texts", "--no-line-elevation"}, [](auto& o) { return !o.settings.lineElevation; }, "標高"},
        {{"convert", "--window-texts", "--no-extension"}, [](auto& o) { return !o.settings.extension; }, "拡張区画"},
        {{"convert", "--tokyo"}, [](auto& o) { return o.settings.tokyo; }, "N"},
        {{"convert", "--lat=3", "--lon", "4", "--elv=5"},
         [](auto& o) { return o.latitude.number == 3 && o.longitude.number == 4 && o.elevation.number == 5 && !o.header; },
         "numbers"},
        {{"convert", "--lat=緯度", "--lon=経度"},
         [](auto& o) { return o.latitude.name == "緯度" && o.longitude.name == "経度" && o.header; },
         "names imply a header"},
        {{"convert", "-H"}, [](auto& o) { return o.header; }, "-H"},
        {{"convert", "--tsv"}, [](auto& o) { return o.delimiter == '\t'; }, "tsv"},
        {{"convert", "--delimiter=;"}, [](auto& o) { return o.delimiter == ';'; }, "semicolon"},
        {{"convert", "--delimiter=tab"}, [](auto& o) { return o.delimiter == '\t'; }, "tab by name"},
        {{"convert", "--encoding=sjis"}, [](auto& o) { return o.inputEncoding == Encoding::Cp932; }, "sjis"},
        {{"convert", "--output-encoding=utf-8-bom"},
         [](auto& o) { return o.outputEncoding == Encoding::Utf8 && o.outputBom == true; }, "bom"},
        {{"convert", "--output-encoding=cp932"},
         [](auto& o) { return o.outputEncoding == Encoding::Cp932 && o.outputBom == false; }, "cp932 out"},
        {{"convert", "-o", "x.csv", "a.csv", "-", "--", "-b.csv"},
         [](auto& o) { return o.output == "x.csv" && o.files == std::vector<std::string>{"a.csv", "-", "-b.csv"}; },
         "files"},
        {{"convert", "--threads=3", "--no-progress"},
         [](auto& o) { return o.threads == 3 && o.progress == false; }, "threads"},
    };
    for (const Case& c : cases) {
        // A failed predicate reports only that it was false; this label tells which row it was.
        SCOPED_TRACE(c.what);
        const CommandLine cl = parse(c.args);
        // An unexpected error ends the whole test with the parser's message, since the options of
        // a refused command line mean nothing to the predicate.
        ASSERT_EQ(cl.action, CommandLine::Action::Convert) << cl.error;
        EXPECT_TRUE(c.holds(cl.convert));
    }
}

TEST(Options, Errors)
{
    struct Case { std::vector<std::string> args; const char* message; };
    // Messages are compared whole, so a new command or a new accepted value must be added to the
    // lists here too. --lat with nothing after it is a missing value, but --lat= is a bad one.
    // Some rows join options that are valid apart: --output-encoding=cp932 passes in the table
    // above and is refused only beside --format=geojson. Values are judged by command: csv is a
    // format for convert but not for cover.
    const Case cases[] = {
        {{"conv"}, "the command is convert, cell, cover, parent, children, neighbours, distance, compact, uncompact, "
                   "dissolve or count, not conv"},
        {{"convert", "--lat"}, "missing value for --lat"},
        {{"convert", "--lat="}, "bad value: --lat="},
        {{"convert", "--format=decimal"}, "bad value: --format=decimal (it takes csv, geojson)"},
        {{"convert", "--line-format=x"}, "bad value: --line-format=x (it takes dms, dd.mmss, dd.dddd)"},
        {{"convert", "--window-texts", "--jis"}, "--jis (strict codes, the default) and --window-texts exclude each other"},
        {{"convert", "--window-texts", "--levels=3"},
         "--levels chooses columns of strict codes; --window-texts writes the window's six codes"},
        {{"convert", "--format=geojson", "--output-encoding=cp932"},
         "GeoJSON is always UTF-8 without a byte order mark (no --output-encoding)"},
        {{"convert", "--format=geojson", "--position-texts"},
         "--format=geojson points carry the codes alone (no --position-texts or --extension)"},
        {{"convert", "--threads=0"}, "bad value: --threads=0 (it takes 1-256)"},
        {{"cell", "--format=png"}, "bad value: --format=png (it takes text, csv, tsv, geojson, wkt)"},
        {{"cover", "--format=csv"}, "bad value: --format=csv (it takes codes, geojson, wkt)"},
        {{"count", "--format=tsv"}, "bad value: --format=tsv (it takes csv, geojson, wkt)"},
        {{"neighbours", "--lang=fr"}, "bad value: --lang=fr (it takes ja, en)"},
        {{"convert", "--delimiter=\""}, "bad value: --delimiter=\""},
        {{"convert", "--encoding=latin1"}, "bad value: --encoding=latin1 (it takes auto, utf-8, cp932)"},
        {{"convert", "--jis=yes"}, "takes no value: --jis"},
        {{"convert", "--frobnicate"}, "unknown option: --frobnicate"},
        {{"cell", "--decimal"}, "unknown option: --decimal"},
        {{"--help=fr"}, "--help takes ja or en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CommandLine cl = parse(c.args);
        // Both checks let the loop go on, so one run reports every message that has changed.
        EXPECT_EQ(cl.action, CommandLine::Action::Error);
        EXPECT_EQ(cl.error, c.message);
    }
    // The same fault as in the table, with only the environment's language changed: the error text
    // follows it when no --lang is given.
    EXPECT_EQ(parse({"convert", "--lat"}, Language::Japanese).error, "値がありません: --lat");
}

TEST(Options, HelpLanguageAndWarnings)
{
    struct Case { std::vector<std::string> args; Language env; CommandLine::Action action; Language language; };
    // The environment's language holds until --lang or a value of --help overrides it. In the row
    // with -h, --lang=ja comes later and still counts, so the language is not settled when help is
    // met. An empty command line asks for help and is no error, and --help after a command
    // replaces that command's action.
    const Case cases[] = {
        {{}, Language::English, CommandLine::Action::Help, Language::English},
        {{"--help"}, Language::Japanese, CommandLine::Action::Help, Language::Japanese},
        {{"--help=en"}, Language::Japanese, CommandLine::Action::Help, Language::English},
        {{"convert", "--help=ja"}, Language::English, CommandLine::Action::Help, Language::Japanese},
        {{"cell", "-h", "--lang=ja"}, Language::English, CommandLine::Action::Help, Language::Japanese},
        {{"--version"}, Language::English, CommandLine::Action::Version, Language::English},
        {{"cell", "--lang=ja", "5339"}, Language::English, CommandLine::Action::Cell, Language::Japanese},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parse(c.args, c.env);
        EXPECT_EQ(cl.action, c.action);
        EXPECT_EQ(cl.language, c.language);
    }
    // Two options given with strict codes lead to one warning, not two, and --tokyo beside
    // --window-texts leads to none. A warning does not refuse the run: --tokyo alone still gives
    // the Convert action in the table above.
    EXPECT_EQ(parse({"convert", "--tokyo", "--no-extension"}).warnings.size(), 1u);
    EXPECT_TRUE(parse({"convert", "--window-texts", "--tokyo"}).warnings.empty());
    // Comparing the whole list also proves that this is the only warning.
    EXPECT_EQ(parse({"convert", "--window-texts", "--format=dms"}).warnings,
              std::vector<std::string>{"the summary line's format is --line-format=dms; --format is the output's format"});
    const CommandLine cell = parse({"cell", "--jis", "--tsv", "5339", "53394"});
    // No --twofold-form was given, so this is the default form.
    EXPECT_EQ(cell.cell.twofold, mesh::grid::TwofoldForm::EvenDigits);
    // One choice of the 2x form, the same for every command that reads codes.
    for (const char* command : {"cell", "parent", "children", "neighbours", "compact", "dissolve"}) {
        const CommandLine rows = parse({command, "--twofold-form=row-column", "--level=6", "5339"});
        // The cell command keeps the form in its own options and the other five keep it in gis, so
        // the field to read depends on the command. The name is made a std::string because
        // comparing two char pointers would compare addresses, not text.
        EXPECT_EQ(std::string(command) == "cell" ? rows.cell.twofold : rows.gis.twofold,
                  mesh::grid::TwofoldForm::RowColumn)
            << command;
    }
    // An unknown form is an error and does not fall back to the default.
    EXPECT_EQ(parse({"cell", "--twofold-form=even"}).action, CommandLine::Action::Error);
    // For cell, --tsv chooses an output format; for convert it sets the delimiter to a tab.
    EXPECT_EQ(cell.cell.output, CellOutput::Tsv);
    // Codes stay as typed and in the order given. The extra parentheses are needed because the
    // macro would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ(cell.cell.codes, (std::vector<std::string>{"5339", "53394"}));
}

} // namespace
} // namespace mesh::cli
