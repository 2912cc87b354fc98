// `meshcode cell`: what it prints, what it says about codes that are no cell, and the way back
// through `convert` from a cell's centre and corners.
#include "tests/cli/memory_io.h"

#include "cli/cell_command.h"
#include "cli/csv.h"
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace mesh::cli::test {
namespace {

// Pins the text output byte for byte. The first corner can be worked out by hand: 55 × 40′ is
// 36°40′, the second-level digit 6 adds 6 × 5′ and the third-level digit 4 adds 4 × 30″, which
// makes 37°12′00″.
TEST(Cell, TextOutputInBothLanguages)
{
    MemoryIo io;
    EXPECT_EQ(io.run({"cell", "--lang=ja", "55396344.11N"}), 0);
    EXPECT_EQ(io.out, "55396344.11N  基準地域メッシュ (第3次地域区画)\n"
                      "  南西端  37°12'00.00\" 139°25'30.00\"  37.200000000 139.425000000\n"
                      "  北東端  37°12'30.00\" 139°26'15.00\"  37.208333333 139.437500000\n"
                      "  中心    37°12'15.00\" 139°25'52.50\"  37.204166667 139.431250000\n"
                      "  拡張    標高 1100〜1199 m、日本測地系 (N)\n");
    // Two codes in one run give two blocks with no blank line between them. The extension line
    // appears for 5339.99 and not for the plain code, and a centre that needs a third decimal of a
    // second gets it (43.125″).
    EXPECT_EQ(io.run({"cell", "--lang=en", "5339452543", "5339.99"}), 0);
    EXPECT_EQ(io.out, "5339452543  1/4地域メッシュ (quarter mesh, 7.5\" x 11.25\")\n"
                      "  south-west  35°41'22.50\" 139°41'37.50\"  35.689583333 139.693750000\n"
                      "  north-east  35°41'30.00\" 139°41'48.75\"  35.691666667 139.696875000\n"
                      "  centre      35°41'26.25\" 139°41'43.125\"  35.690625000 139.695312500\n"
                      "5339.99  第1次地域区画 (first level, 40' x 1 deg)\n"
                      "  south-west  35°20'00.00\" 139°00'00.00\"  35.333333333 139.000000000\n"
                      "  north-east  36°00'00.00\" 140°00'00.00\"  36.000000000 140.000000000\n"
                      "  centre      35°40'00.00\" 139°30'00.00\"  35.666666667 139.500000000\n"
                      "  extension   elevation 9900 to 9999 m or no elevation\n");
}

TEST(Cell, TheTwoFormsOfA2xCode)
{
    // The standard's even digits by default, as every other command reads them; the windows' row
    // and column only when asked, and the code written back is the standard's either way.
    MemoryIo io;
    ASSERT_EQ(io.run({"cell", "--csv", "553963445"}), 0);
    const std::string standard = io.out;
    ASSERT_EQ(io.run({"cell", "--csv", "--twofold-form=row-column", "553963225"}), 0);
    // The table keeps the code as given, so that its rows line up with the input.
    EXPECT_EQ(std::string(io.out).replace(io.out.find("553963225"), 9, "553963445"), standard);
    ASSERT_EQ(io.run({"cell", "--csv", "--jis", "553963445"}), 0);
    EXPECT_EQ(io.out, standard);
    // What cover writes, cell reads as the same cell, and so do children.
    ASSERT_EQ(io.run({"cell", "--format=wkt", "533946445"}), 0);
    EXPECT_EQ(io.out.substr(0, 19), "code,wkt\n533946445,");
    ASSERT_EQ(io.run({"children", "--level=3", "533946445"}), 0);
    EXPECT_EQ(io.out, "53394644\n53394645\n53394654\n53394655\n");
}

TEST(Cell, CodesThatAreNoCell)
{
    struct Case { std::vector<std::string> args; const char* english; const char* japanese; };
    const Case cases[] = {
        {{"53394"}, "5 digits: a code has 4, 6, 7, 8, 9, 10 or 11 digits", "5 桁です: コードは 4, 6, 7, 8, 9, 10, 11 桁です"},
        {{"5"}, "1 digit: a code has 4, 6, 7, 8, 9, 10 or 11 digits", "1 桁です: コードは 4, 6, 7, 8, 9, 10, 11 桁です"},
        {{"5339a5"}, "'a' is not a digit (character 5)", "数字でない文字 'a' があります (5 文字目)"},
        {{"0539"}, "the first-level latitude part 05 is below 10", "第1次地域区画の緯度の部分 05 が 10 未満です"},
        {{"533985"}, "the second-level latitude digit 8 is not 0 to 7", "第2次地域区画の緯度の数字 8 は 0〜7 にありません"},
        {{"533959"}, "the second-level longitude digit 9 is not 0 to 7",
         "第2次地域区画の経度の数字 9 は 0〜7 にありません"},
        {{"5339455"}, "the 5x mesh digit 5 is not 1 to 4", "5倍地域メッシュの数字 5 は 1〜4 にありません"},
        {{"--twofold-form=row-column", "533945065"},
         "the 2x mesh column digit 6 is not 0 to 4 (for the standard's even-digit form give --twofold-form=standard)",
         "2倍地域メッシュの列の数字 6 は 0〜4 にありません (偶数の数字で書く標準の形なら --twofold-form=standard)"},
        {{"533945305"},
         "the 2x mesh latitude digit 3 is odd: it is one of 0, 2, 4, 6, 8 (for the windows' row-and-column form give "
         "--twofold-form=row-column)",
         "2倍地域メッシュの緯度の数字 3 が奇数です: 0, 2, 4, 6, 8 のどれかです (ウィンドウの行と列の形なら "
         "--twofold-form=row-column)"},
        {{"--format=wkt", "--jis", "533945305"},
         "the 2x mesh latitude digit 3 is odd: it is one of 0, 2, 4, 6, 8 (for the windows' row-and-column form give "
         "--twofold-form=row-column)",
         "2倍地域メッシュの緯度の数字 3 が奇数です: 0, 2, 4, 6, 8 のどれかです (ウィンドウの行と列の形なら "
         "--twofold-form=row-column)"},
        {{"--format=wkt", "--twofold-form=row-column", "533945065"},
         "the 2x mesh column digit 6 is not 0 to 4 (for the standard's even-digit form give --twofold-form=standard)",
         "2倍地域メッシュの列の数字 6 は 0〜4 にありません (偶数の数字で書く標準の形なら --twofold-form=standard)"},
        {{"53394611235"}, "the eighth mesh digit 5 is not 1 to 4", "1/8地域メッシュの数字 5 は 1〜4 にありません"},
        {{"--format=wkt", "5339461125"}, "the quarter mesh digit 5 is not 1 to 4",
         "1/4地域メッシュの数字 5 は 1〜4 にありません"},
        {{"533945007"}, "the last digit 7 of a 9-digit code is neither 1 to 4 (half mesh) nor 5 (2x mesh)",
         "9 桁のコードの最後の数字 7 は 1〜4 (1/2地域メッシュ) でも 5 (2倍地域メッシュ) でもありません"},
        {{"5339450050"}, "the half mesh digit 5 is not 1 to 4", "1/2地域メッシュの数字 5 は 1〜4 にありません"},
        {{"5339450010"}, "the quarter mesh digit 0 is not 1 to 4", "1/4地域メッシュの数字 0 は 1〜4 にありません"},
        {{"53394500.1x"}, "bad extension (character 11): it is \".\" with an elevation code of two digits or more, then \"N\"; or \"N\" alone",
         "拡張区画の書き方が違います (11 文字目): \".\" と 2 桁以上の標高コード、続けて \"N\"、または \"N\" だけです"},
    };
    for (const Case& c : cases) {
        const std::string code = c.args.back();
        SCOPED_TRACE(code);
        for (const auto& [lang, message] : {std::pair{"en", c.english}, std::pair{"ja", c.japanese}}) {
            MemoryIo io;
            std::vector<std::string> args = {"cell", std::string("--lang=") + lang};
            args.insert(args.end(), c.args.begin(), c.args.end());
            EXPECT_EQ(io.run(args), 1);
            // The WKT table keeps its header when no code is a cell.
            const bool wkt = std::find(c.args.begin(), c.args.end(), "--format=wkt") != c.args.end();
            EXPECT_EQ(io.out, wkt ? "code,wkt\n" : "");
            EXPECT_EQ(io.err, "meshcode: " + code + ": " + message + "\n");
        }
    }
}

TEST(Cell, MessagesNameThePartAtFaultAndQuoteTheCodeSafely)
{
    struct Case { std::string input; std::string message; };
    const std::string longCode(100, '5');
    const Case cases[] = {
        {"1000\n", "meshcode: 1000: the first-level longitude part 00 is below 10\n"},
        {"0510\n", "meshcode: 0510: the first-level latitude part 05 is below 10\n"},
        {"５３３９\n", "meshcode: ５３３９: '５' is not a digit (character 1)\n"},
        {"5\x1b[2J339\n", "meshcode: 5\\x1b[2J339: '\\x1b' is not a digit (character 2)\n"},
        {std::string("53\0" "39\n", 6), "meshcode: 53\\x0039: '\\x00' is not a digit (character 3)\n"},
        // Control characters around a code are trimmed, as every command trims a code.
        {"\x1b[2J5339\n", "meshcode: [2J5339: '[' is not a digit (character 1)\n"},
        {"53\xff\n", "meshcode: 53\\xff: '\\xff' is not a digit (character 3)\n"},
        {longCode + "\n", "meshcode: " + longCode.substr(0, 40) + "...: 100 digits: a code has 4, 6, 7, 8, 9, 10 or 11 digits\n"},
        {"5339.N\n", "meshcode: 5339.N: bad extension (character 6): it is \".\" with an elevation code of two digits or "
                     "more, then \"N\"; or \"N\" alone\n"},
        {"5339.1\n", "meshcode: 5339.1: bad extension (character 7): it is \".\" with an elevation code of two digits or "
                     "more, then \"N\"; or \"N\" alone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        MemoryIo io;
        io.standardInput = c.input;
        EXPECT_EQ(io.run({"cell", "--lang=en"}), 1);
        EXPECT_EQ(io.out, "");
        EXPECT_EQ(io.err, c.message);
    }
    // The forms the windows write stay readable.
    MemoryIo io;
    EXPECT_EQ(io.run({"cell", "5339.", "5339N", "5339.00N", "5339.-1", "5339.100"}), 0);
}

TEST(Cell, ReadsStandardInputAndKeepsRowsForBadCodes)
{
    MemoryIo io;
    // Four lines: a code, an empty line that is skipped, a code with blanks and a carriage return
    // to trim, and a text that is no code.
    io.standardInput = "5339\n\n  533945  \r\nx\n";
    EXPECT_EQ(io.run({"cell", "--tsv"}), 1);
    // Cuts the output at its line ends, so the rows below are the header, two cells and the row of
    // the bad code.
    const std::vector<std::string> rows = [&] {
        std::vector<std::string> r;
        for (std::size_t at = 0, end; (end = io.out.find('\n', at)) != std::string::npos; at = end + 1)
            r.push_back(io.out.substr(at, end - at));
        return r;
    }();
    // An assertion that stops the test, because the lines below index the rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].rfind("コード\t区画\t", 0), 0u);
    EXPECT_EQ(splitFields(rows[1], '\t').size(), 15u);
    EXPECT_EQ(splitFields(rows[2], '\t')[1], "第2次地域区画");
    // The bad code keeps its place in the table: its own text and 14 empty fields make the same 15
    // fields as a good row, so rows can still be matched to the input.
    EXPECT_EQ(rows[3], "x" + std::string(14, '\t'));
    EXPECT_EQ(io.err, "meshcode: x: 'x' is not a digit (character 1)\n");
}

// Random codes of every level, in the form of the convention.
std::vector<std::string> randomCodes(grid::TwofoldForm form, int count)
{
    // Seeded with the count, so each run of the tests draws the same codes. The form plays no part
    // in the draws: two calls with the same count give the same cells, written in two ways.
    std::mt19937_64 random(count);
    // Away from the north and east ends of the area, so that every diagonal neighbour has a code.
    std::uniform_int_distribution<std::int64_t> index(grid::kAreaBegin, grid::kAreaEnd - 642);
    // The levels the windows show, and the first.
    static constexpr grid::Level kLevels[] = {grid::Level::Second,   grid::Level::Fivefold, grid::Level::Twofold,
                                              grid::Level::Standard, grid::Level::Half,     grid::Level::Quarter,
                                              grid::Level::First};
    // Both ends are included: 0 to 6 are the seven entries of kLevels, and a change to that list
    // must change the 6.
    std::uniform_int_distribution<std::size_t> level(0, 6);
    std::vector<std::string> codes;
    for (int n = 0; n < count; ++n) {
        const std::int64_t row8 = index(random);
        const std::int64_t column8 = index(random);
        const grid::Level l = kLevels[level(random)];
        // A position is drawn in eighth cells and divided down to the level. A standard cell spans
        // 8 eighths, so row 803 falls in standard row 100.
        const std::int64_t span = grid::eighthsPerCell(l);
        codes.push_back(grid::codeOf({l, row8 / span, column8 / span}, form));
    }
    return codes;
}

// Takes the text apart at each '\n' before it looks at quotes, so it suits tables whose fields
// hold no line end. Text behind the last line end is dropped.
std::vector<std::vector<std::string>> records(const std::string& text, char delimiter)
{
    std::vector<std::vector<std::string>> out;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(splitFields(text.substr(at, end - at), delimiter));
    return out;
}

// The code of the same level as `code` in a converted row (the first level from the second).
std::string sameLevel(const std::vector<std::string>& convertedRow, const std::string& code)
{
    // Input columns: latitude, longitude; then the ten added ones, codes from the fifth.
    const std::size_t firstCode = 2 + 4;
    // The length tells the level, and the cases follow the order of the converted columns: second
    // level, 5x, 2x, standard, half, quarter. No first-level column exists, so a 4-digit code is
    // compared with the start of the second-level one.
    switch (code.size()) {
    case 4: return convertedRow[firstCode].substr(0, 4);
    case 6: return convertedRow[firstCode];
    case 7: return convertedRow[firstCode + 1];
    case 8: return convertedRow[firstCode + 3];
    case 10: return convertedRow[firstCode + 5];
    // What is left are the 9-digit codes, told apart by the last digit: 5 for the 2x mesh, 1 to 4
    // for the half mesh. An 11-digit code would land here too, but randomCodes draws no eighth
    // cells.
    default: return code.back() == '5' ? convertedRow[firstCode + 2] : convertedRow[firstCode + 4];
    }
}

// Runs cell --tsv on the codes, takes two of its columns as positions and converts them.
std::vector<std::vector<std::string>> throughCellAndConvert(const std::vector<std::string>& codes, bool jis,
                                                            std::size_t latColumn, bool decimal)
{
    MemoryIo io;
    std::vector<std::string> cellArgs = {"cell", "--tsv"};
    if (!jis)
        cellArgs.push_back("--twofold-form=row-column");
    cellArgs.insert(cellArgs.end(), codes.begin(), codes.end());
    EXPECT_EQ(io.run(cellArgs), 0) << io.err;
    const auto cells = records(io.out, '\t');
    std::string positions;
    for (std::size_t i = 1; i < cells.size(); ++i)
        positions += cells[i][latColumn] + "\t" + cells[i][latColumn + 1] + "\n";
    io.standardInput = positions;
    std::vector<std::string> convertArgs = {"convert", "--tsv", "--no-extension",
                                            jis ? "--position-texts" : "--window-texts"};
    if (decimal)
        convertArgs.push_back("--decimal");
    EXPECT_EQ(io.run(convertArgs), 0) << io.err;
    return records(io.out, '\t');
}

// Every byte at or below 0x20 around a code is trimmed, on the command line and on standard input,
// as parent, children, distance and compact trim it: a code pasted with a stray control character
// names the same cell in every command.
TEST(Cell, TrimsACodeAsEveryCommandDoes)
{
    struct Case {
        std::string given;
        const char* code; // as the table writes it, trimmed
    };
    const Case cases[] = {
        {"53394611\v", "53394611"},
        {"\f533946", "533946"},
        {std::string("5339\0", 5), "5339"},
        {"\x1b" "5339 \t", "5339"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (const bool fromInput : {false, true}) {
            MemoryIo io;
            std::vector<std::string> args = {"cell", "--csv"};
            if (fromInput)
                io.standardInput = c.given + "\n";
            else
                args.push_back(c.given);
            ASSERT_EQ(io.run(args), 0) << io.err;
            EXPECT_EQ(records(io.out, ',').at(1).at(0), c.code);
        }
        MemoryIo io;
        EXPECT_EQ(io.run({"parent", "--level=1", c.given}), 0) << io.err;
        EXPECT_EQ(io.out, std::string(c.code).substr(0, 4) + "\n");
    }
    // DEL lies above 0x20: part of the code, and no digit, in both.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"cell", "--lang=en", "5339\x7f"},
                                                 std::vector<std::string>{"parent", "--level=1", "--lang=en", "5339\x7f"}}) {
        MemoryIo io;
        EXPECT_EQ(io.run(args), 1);
        EXPECT_EQ(io.err, "meshcode: 5339\\x7f: '\\x7f' is not a digit (character 5)\n");
    }
}

TEST(Cell, TheCentreConvertsBackToTheCodeInBothConventions)
{
    // Columns 12 and 13 hold the centre in decimal degrees. It is rounded to nine decimals, which
    // is harmless here: even in a quarter cell the centre lies about 0.001 degrees from the
    // nearest edge.
    constexpr std::size_t kCentreDecimal = 12;
    for (const bool jis : {false, true}) {
        SCOPED_TRACE(jis ? "--jis" : "windows");
        // The form must agree with --jis, or the 2x codes would be read as other cells or refused.
        const auto codes = randomCodes(jis ? grid::TwofoldForm::EvenDigits : grid::TwofoldForm::RowColumn, 4000);
        const auto rows = throughCellAndConvert(codes, jis, kCentreDecimal, true);
        // Checked before the loop, which uses one index for both lists.
        ASSERT_EQ(rows.size(), codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i)
            ASSERT_EQ(sameLevel(rows[i], codes[i]), codes[i]) << rows[i][0] << " " << rows[i][1];
    }
}

// A cell owns its south and west edges and not its north and east ones, so its north-east corner
// is the south-west corner of the diagonal neighbour.
TEST(Cell, StrictCornersConvertToTheCellAndToItsNorthEastNeighbour)
{
    // The corners are taken in degrees, minutes and seconds because these are exact. In decimals
    // 37°12′30″ is printed as 37.208333333, slightly below the edge, and would convert to the cell
    // south of it.
    constexpr std::size_t kSouthWestDms = 2;
    constexpr std::size_t kNorthEastDms = 4;
    const auto codes = randomCodes(grid::TwofoldForm::EvenDigits, 4000);
    const auto southWest = throughCellAndConvert(codes, true, kSouthWestDms, false);
    const auto northEast = throughCellAndConvert(codes, true, kNorthEastDms, false);
    ASSERT_EQ(southWest.size(), codes.size());
    ASSERT_EQ(northEast.size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        // The corner lies exactly on two edges, so this fails if reading or converting it loses
        // the least amount southward or westward.
        ASSERT_EQ(sameLevel(southWest[i], codes[i]), codes[i]);
        // The diagonal neighbour: the same level one cell north and one cell east.
        const grid::Cell cell = grid::readCode(codes[i]).cell;
        // Neither call names a form, so both must default to the even digits the codes were drawn
        // in. For the first level, 5339 ends at 36° and 140°: its corner converts to second-level
        // 544000, whose first four digits are the neighbour 5440.
        const std::string neighbour = grid::codeOf({cell.level, cell.row + 1, cell.column + 1});
        ASSERT_EQ(sameLevel(northEast[i], codes[i]), neighbour);
    }
}

} // namespace
} // namespace mesh::cli::test

namespace mesh::cli::test {
namespace {

// The south-west corner as `cell --csv` writes it (decimal degrees) and as the polygon's first
// point of `cell --format=wkt` and `--format=geojson`: the output format never decides which
// cell a code names.
TEST(Cell, EveryFormatNamesTheSameCell)
{
    struct Case { const char* code; bool jis; const char* southWest; }; // jis: the standard's 2x form
    const Case cases[] = {
        // The windows' 2× form: row 4, column 4 of the second-level cell; the standard's: rows and
        // columns 4–5 of the third level.
        {"533946445", false, "35.733333333,139.850000000"}, // 35°40′ + 4 × 1′, 139°45′ + 4 × 1′30″
        {"533946445", true, "35.700000000,139.800000000"},  // 35°40′ + 4 × 30″, 139°45′ + 4 × 45″
        {"533946115", false, "35.683333333,139.775000000"},
        // 35°40′30″ + 7.5″ + 3.75″, 139°45′45″ + 22.5″ + 5.625″
        {"53394611234", false, "35.678125000,139.770312500"},
        {"53394611234", true, "35.678125000,139.770312500"},
    };
    const auto parse = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.jis ? "" : " --twofold-form=row-column"));
        const auto run = [&](std::vector<std::string> args) {
            MemoryIo io;
            if (!c.jis)
                args.push_back("--twofold-form=row-column");
            args.push_back(c.code);
            EXPECT_EQ(io.run(args), 0) << io.err;
            return io.out;
        };
        const auto csv = records(run({"cell", "--csv"}), ',');
        ASSERT_EQ(csv.size(), 2u);
        EXPECT_EQ(csv[1][8] + "," + csv[1][9], c.southWest);
        const double lat = parse(csv[1][8]);
        const double lon = parse(csv[1][9]);

        const std::string table = run({"cell", "--format=wkt"});
        ASSERT_EQ(table.rfind("code,wkt\n", 0), 0u) << table;
        const std::string wkt = table.substr(table.find(",\"") + 2);
        ASSERT_EQ(wkt.rfind("POLYGON((", 0), 0u) << wkt;
        const std::size_t space = wkt.find(' ', 9);
        EXPECT_NEAR(parse(wkt.substr(9, space - 9)), lon, 1e-9);
        EXPECT_NEAR(parse(wkt.substr(space + 1)), lat, 1e-9);

        const std::string geojson = run({"cell", "--format=geojson"});
        const std::size_t at = geojson.find("[[[");
        ASSERT_NE(at, std::string::npos) << geojson;
        const std::size_t comma = geojson.find(',', at);
        EXPECT_NEAR(parse(geojson.substr(at + 3, comma - at - 3)), lon, 1e-9);
        EXPECT_NEAR(parse(geojson.substr(comma + 1)), lat, 1e-9);
    }
}

} // namespace
// Codes from standard input are read a block at a time: however the reads cut the input (a
// byte order mark, a CRLF, a code split between two reads), each code reads the same, and a line
// longer than any code is named by its start.
TEST(Cell, CodesFromStandardInputWhateverTheReadsCut)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string longLine = std::string(100000, '5');
    struct Case {
        const char* name;
        std::string input;
        std::string out; // --csv, the code column of each row
        int status;
    };
    // A byte order mark alone is no code and no fault: no rows, status 0. The overlong line gives
    // status 1 and a row with its first 256 characters, and the code behind it must still be read.
    const Case cases[] = {
        {"a byte order mark", bom + "5339\r\n\r\n  533946\t\n", "5339\n533946\n", 0},
        {"only a byte order mark", bom, "", 0},
        {"no line end at the end", "5339\n533946", "5339\n533946\n", 0},
        {"a line longer than any code", "5339\n" + longLine + "\n533946\n",
         "5339\n" + longLine.substr(0, 256) + "\n533946\n", 1},
    };
    for (const Case& c : cases) {
        // Reads of one byte cut between all neighbouring bytes, reads of two split the byte order
        // mark after its second byte, and 1 << 20 takes the whole input at once.
        for (const std::size_t readSize : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1} << 20}) {
            SCOPED_TRACE(testing::Message() << c.name << ", reads of " << readSize);
            MemoryIo io;
            io.standardInput = c.input;
            io.readSize = readSize;
            EXPECT_EQ(io.run({"cell", "--csv", "--lang=en"}), c.status) << io.err;
            std::string codes;
            std::string_view rest = io.out;
            rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1)); // the header
            while (!rest.empty()) {
                // Good and bad rows alike start with the code, so the text up to the first comma
                // is enough to compare.
                codes += std::string(rest.substr(0, rest.find(','))) + "\n";
                rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1));
            }
            EXPECT_EQ(codes, c.out);
            // The mark belongs to the input and not to its first code, so no message may quote it.
            EXPECT_EQ(io.err.find("\xEF\xBB\xBF"), std::string::npos) << io.err;
        }
    }
}

} // namespace mesh::cli::test
