// Whole runs of `meshcode convert` on texts in memory: bad records, quoting, both encodings,
// headers and column choice, line ends, files, threads and exit statuses.
#include "tests/cli/memory_io.h"

#include "cli/convert_command.h"
#include "core/text.h"
#include "mesh_version.h"

#include <gtest/gtest.h>

#include <random>

namespace mesh::cli::test {
namespace {

// The ten added columns of the example position with the default settings.
const std::string kExample = "\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\",1137,\"37°12'25\"\",139°25'51\"\",1137\","
                             "553963.11,5539631.11,553963225.11,55396344.11,553963443.11,5539634434.11";
const std::string kExampleNoElevation =
    "\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\",,\"37°12'25\"\",139°25'51\"\",\","
    "553963.99,5539631.99,553963225.99,55396344.99,553963443.99,5539634434.99";
// What a bad record gets in place of the ten added columns: the message in the first, then nine
// empty ones. The nine commas keep bad rows as wide as good ones, so the number must change
// together with the added columns.
const std::string kBadRow = "不正データです,,,,,,,,,";

// Splits at line feeds. A line feed at the very end opens no further piece, so "a\nb\n" gives two
// lines, as does "a\nb", and an empty text gives none. A carriage return stays on its line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        // Without this break, npos + 1 would wrap round to 0 and the loop would start again at the
        // beginning, without end. The substr above is already right for this last piece, because
        // it cuts an overlong count down to the rest of the text.
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

// Each case holds at least one bad record. It must come out in its place, unchanged, with kBadRow
// after it, while the good records around it are converted as usual and the message names the line
// on which the record began.
TEST(Convert, BadRecordsNeverStopTheRun)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string output;
        std::string errors;
    };
    // The seconds mark is a bare quote in the middle of a field, so it opens no quoting and is
    // copied as it stands. The added columns do quote it: 25.52" becomes 25.52"" inside a quoted
    // field.
    const std::string good = "37°12'25.52\",139°25'51.02\",1137\n";
    const std::string goodOut = "37°12'25.52\",139°25'51.02\",1137," + kExample + "\n";
    const Case cases[] = {
        {"unreadable latitude", {"--elv=3"}, good + "37度12分,139°25'51,1137\n" + good,
         goodOut + "37度12分,139°25'51,1137," + kBadRow + "\n" + goodOut,
         "meshcode: standard input:2: 不正データです (latitude cannot be read: \"37度12分\")\n"},
        {"unreadable longitude", {"--elv=3"}, "37°12'25,139°2x'51,1\n",
         "37°12'25,139°2x'51,1," + kBadRow + "\n",
         "meshcode: standard input:1: 不正データです (longitude cannot be read: \"139°2x'51\")\n"},
        {"unreadable elevation", {"--elv=3"}, "37°12'25,139°25'51,1137m\n",
         "37°12'25,139°25'51,1137m," + kBadRow + "\n",
         "meshcode: standard input:1: 不正データです (elevation cannot be read: \"1137m\")\n"},
        {"a missing column", {"--elv=3"}, good + "37°12'25,139°25'51\n",
         goodOut + "37°12'25,139°25'51," + kBadRow + "\n",
         "meshcode: standard input:2: 不正データです (no such column: 3)\n"},
        {"an empty line", {}, "\n", "," + kBadRow + "\n",
         "meshcode: standard input:1: 不正データです (no such column: 2)\n"},
        {"a quote never closed", {"--elv=3"}, good + "\"37°12'25,139°25'51,1\n",
         goodOut + "\"37°12'25,139°25'51,1\n\"," + kBadRow + "\n",
         "meshcode: standard input:2: 不正データです (unterminated quote at the end of the input)\n"},
        {"a quote closed lines later makes one record", {"--elv=3"}, "\"37°12'25,1\n" + good,
         "\"37°12'25,1\n37°12'25.52\",139°25'51.02\",1137," + kBadRow + "\n",
         "meshcode: standard input:1: 不正データです (latitude cannot be read: \"37°12'25,1\\n37°12'25.52\")\n"},
        {"control characters in a message are written out", {}, "\x1b[31m,\t1\n",
         "\x1b[31m,\t1," + kBadRow + "\n",
         "meshcode: standard input:1: 不正データです (latitude cannot be read: \"\\x1b[31m\")\n"},
        {"line numbers count lines inside quotes", {"--lat=2", "--lon=3"},
         "\"a\nb\",37°12'25.52\",139°25'51.02\"\n\"c\nd\",x,y\n",
         "\"a\nb\",37°12'25.52\",139°25'51.02\"," + kExampleNoElevation + "\n\"c\nd\",x,y," + kBadRow + "\n",
         "meshcode: standard input:3: 不正データです (latitude cannot be read: \"x\")\n"},
        {"decimal degrees that are not", {"--decimal"}, "35.5,139.5\n-35.5,139.5\n35.5,139.5E\n",
         "35.5,139.5,\" 35°30'00.00\"\"\",\"139°30'00.00\"\"\",,\"35°30'00\"\",139°30'00\"\",\","
         "533924.99,5339241.99,533924005.99,53392400.99,533924001.99,5339240011.99\n"
         "-35.5,139.5," + kBadRow + "\n35.5,139.5E," + kBadRow + "\n",
         "meshcode: standard input:2: 不正データです (no code for this position (outside 6°40′–66°40′ N, "
         "110°–200° E))\n"
         "meshcode: standard input:3: 不正データです (longitude: the position \"139.5E\" ends too soon)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIo io;
        io.standardInput = c.input;
        std::vector<std::string> args = {"convert", "--window-texts", "--window-texts"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Status 1 means that the run went through but met bad records; the tests below expect 0
        // when there are none and 2 when a file or an option fails.
        EXPECT_EQ(io.run(args), 1);
        EXPECT_EQ(io.out, c.output);
        EXPECT_EQ(withoutSummary(io.err), c.errors);
    }
}

// The input part of each row must come back byte for byte, with its own quoting and line end. Only
// the added columns are quoted afresh, and that depends on the delimiter in use.
TEST(Convert, RecordsComeBackAsTheyWereWithQuotedNewColumns)
{
    struct Case { const char* name; std::vector<std::string> args; std::string input; std::string output; };
    // The position text with commas is quoted only while the comma is the delimiter; with tabs or
    // semicolons it stands bare, though seconds marks are quoted in each case. In the dd.mmss line
    // the seconds are cut, not rounded: 25.52 gives 37.1225. The dd.dddd line is worked out from
    // the full value: 12/60 + 25.52/3600 = 0.20709, hence 37.2071. A last line without a line end
    // takes the one used before it, CRLF here, or a line feed when it is the only line.
    const Case cases[] = {
        {"quoted input fields stay as they were", {"--lat=2", "--lon=3", "--elv=4"},
         "\"Tokyo, Japan\",\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\",1137\n",
         "\"Tokyo, Japan\",\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\",1137," + kExample + "\n"},
        {"a line break inside a field", {"--lat=2", "--lon=3", "--elv=4"},
         "\"two\r\nlines\",37°12'25.52\",139°25'51.02\",1137\r\n",
         "\"two\r\nlines\",37°12'25.52\",139°25'51.02\",1137," + kExample + "\r\n"},
        {"tab-separated: only tabs, quotes and line breaks are quoted", {"--tsv", "--elv=3", "--line-format=dd.mmss"},
         "37°12'25.52\"\t139°25'51.02\"\t1137\n",
         "37°12'25.52\"\t139°25'51.02\"\t1137\t\" 37°12'25.52\"\"\"\t\"139°25'51.02\"\"\"\t1137\t"
         "37.1225,139.2551,1137\t553963.11\t5539631.11\t553963225.11\t55396344.11\t553963443.11\t5539634434.11\n"},
        {"another delimiter", {"--delimiter=;", "--elv=3", "--line-format=dd.dddd", "--no-extension"},
         "37°12'25.52\";139°25'51.02\";1137\n",
         "37°12'25.52\";139°25'51.02\";1137;\" 37°12'25.52\"\"\";\"139°25'51.02\"\"\";1137;37.2071,139.4308,1137;"
         "553963;5539631;553963225;55396344;553963443;5539634434\n"},
        {"the dd.dddd line holds commas and is quoted", {"--elv=3", "--line-format=dd.dddd", "--no-extension"},
         "37°12'25.52\",139°25'51.02\",1137\n",
         "37°12'25.52\",139°25'51.02\",1137,\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\",1137,\"37.2071,139.4308,1137\","
         "553963,5539631,553963225,55396344,553963443,5539634434\n"},
        {"CRLF stays, and a last line without one gets it", {"--elv=3"},
         "37°12'25.52\",139°25'51.02\",1137\r\n37°12'25.52\",139°25'51.02\",1137",
         "37°12'25.52\",139°25'51.02\",1137," + kExample + "\r\n37°12'25.52\",139°25'51.02\",1137," + kExample +
             "\r\n"},
        {"a lone last line gets a line feed", {"--elv=3"}, "37°12'25.52\",139°25'51.02\",1137",
         "37°12'25.52\",139°25'51.02\",1137," + kExample + "\n"},
        {"no input, no output", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIo io;
        io.standardInput = c.input;
        std::vector<std::string> args = {"convert", "--window-texts", "--window-texts"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Printing standard error on a mismatch shows which record or option the run complained
        // of.
        EXPECT_EQ(io.run(args), 0) << io.err;
        EXPECT_EQ(io.out, c.output);
    }
}

TEST(Convert, HeadersAndColumns)
{
    const std::string header = "地点,緯度,経度,標高m";
    // Begins with a comma so that it can be put straight after any header. Its ten names stand in
    // the order of the columns in kExample.
    const std::string added = ",北緯,東経,標高,座標,第2次地域区画,5倍地域メッシュ,2倍地域メッシュ,基準地域メッシュ,"
                              "1/2地域メッシュ,1/4地域メッシュ";
    const std::string row = "只見,37°12'25.52\",139°25'51.02\",1137";
    // files is all that the run can open, while args decides what is read and in which order; a
    // name in args but not in files is a file that does not exist.
    struct Case { const char* name; std::vector<std::string> args; std::map<std::string, std::string> files;
                  std::string output; int status; std::string errors; };
    // Choosing a column by name is enough to make the first line a header; choosing by number
    // needs -H. Only one header is written, from the first file that can be used: when a.csv lacks
    // the named column it is left out whole, and the header of b.csv is written instead. The rows
    // of b.csv keep their own column order even under the header of a.csv. A file that fails makes
    // the status 2, but the files after it are still converted.
    const Case cases[] = {
        {"by name", {"--lat=緯度", "--lon=経度", "--elv=標高m", "a.csv"}, {{"a.csv", header + "\n" + row + "\n"}},
         header + added + "\n" + row + "," + kExample + "\n", 0, ""},
        {"by number with a header", {"-H", "--lat=2", "--lon=3", "--elv=4", "a.csv"},
         {{"a.csv", header + "\n" + row + "\n"}}, header + added + "\n" + row + "," + kExample + "\n", 0, ""},
        {"the header once for several files, each file's names looked up in its own",
         {"--lat=緯度", "--lon=経度", "--elv=標高m", "a.csv", "b.csv"},
         {{"a.csv", header + "\n" + row + "\n"}, {"b.csv", "標高m,経度,緯度\n1137,139°25'51.02\",37°12'25.52\"\n"}},
         header + added + "\n" + row + "," + kExample + "\n1137,139°25'51.02\",37°12'25.52\"," + kExample + "\n", 0,
         ""},
        {"a name the header lacks", {"--lat=lat", "--lon=経度", "a.csv", "b.csv"},
         {{"a.csv", header + "\n" + row + "\n"}, {"b.csv", "lat,経度\n37°12'25.52\",139°25'51.02\"\n"}},
         "lat,経度" + added + "\n37°12'25.52\",139°25'51.02\"," + kExampleNoElevation + "\n", 2,
         "meshcode: a.csv: no such column in the header: lat (the header has: 地点, 緯度, 経度, 標高m)\n"},
        {"a file that is not there", {"--elv=3", "missing.csv", "a.csv"},
         {{"a.csv", "37°12'25.52\",139°25'51.02\",1137\n"}},
         "37°12'25.52\",139°25'51.02\",1137," + kExample + "\n", 2,
         "meshcode: cannot open missing.csv: No such file or directory\n"},
        {"an empty header file", {"-H", "a.csv"}, {{"a.csv", ""}}, "", 0, ""},
        {"a header only", {"-H", "a.csv"}, {{"a.csv", "緯度,経度\r\n"}}, "緯度,経度" + added + "\r\n", 0, ""},
        {"line numbers per file", {"a.csv", "b.csv"}, {{"a.csv", "x,y\n"}, {"b.csv", "\n\nx,y\n"}},
         "x,y," + kBadRow + "\n," + kBadRow + "\n," + kBadRow + "\nx,y," + kBadRow + "\n", 1,
         "meshcode: a.csv:1: 不正データです (latitude cannot be read: \"x\")\n"
         "meshcode: b.csv:1: 不正データです (no such column: 2)\n"
         "meshcode: b.csv:2: 不正データです (no such column: 2)\n"
         "meshcode: b.csv:3: 不正データです (latitude cannot be read: \"x\")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIo io;
        io.files = c.files;
        std::vector<std::string> args = {"convert", "--window-texts", "--window-texts"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(io.run(args), c.status);
        EXPECT_EQ(io.out, c.output);
        EXPECT_EQ(withoutSummary(io.err), c.errors);
    }
}

// Turns the UTF-8 texts of these tests into Shift_JIS bytes, for inputs and expected outputs
// alike. The encoder is made anew for each call, so nothing carries over from one text to the
// next.
std::string toCp932(const std::string& utf8)
{
    std::string out;
    Encoder::make(Encoding::Cp932)->encode(utf8, out);
    return out;
}

// Without --output-encoding the output follows the input, byte order mark included. Naming utf-8
// drops a mark that the input had, and utf-8-bom adds one that it lacked.
TEST(Convert, EncodingsInAndOut)
{
    const std::string input = "地点,緯度,経度\n只見,37°12'25.52\",139°25'51.02\"\n";
    const std::string added = ",北緯,東経,標高,座標,第2次地域区画,5倍地域メッシュ,2倍地域メッシュ,基準地域メッシュ,"
                              "1/2地域メッシュ,1/4地域メッシュ";
    const std::string output =
        "地点,緯度,経度" + added + "\n只見,37°12'25.52\",139°25'51.02\"," + kExampleNoElevation + "\n";
    const std::string bom(kUtf8Bom);
    struct Case { const char* name; std::vector<std::string> args; std::string input; std::string output; };
    const Case cases[] = {
        {"UTF-8 stays UTF-8", {}, input, output},
        {"a byte order mark is kept, and is not part of the first name", {}, bom + input, bom + output},
        {"Shift_JIS is recognised and written back", {}, toCp932(input), toCp932(output)},
        {"Shift_JIS named", {"--encoding=cp932"}, toCp932(input), toCp932(output)},
        {"Shift_JIS in, UTF-8 out", {"--output-encoding=utf-8"}, toCp932(input), output},
        {"Shift_JIS in, UTF-8 with a mark out", {"--output-encoding=utf-8-bom"}, toCp932(input), bom + output},
        {"UTF-8 with a mark in, Shift_JIS out", {"--output-encoding=sjis"}, bom + input, toCp932(output)},
        {"UTF-8 with a mark in, none out", {"--output-encoding=utf-8"}, bom + input, output},
    };
    for (const Case& c : cases) {
        // The large size takes each input in one read. Five bytes cut through characters: 地点 is
        // six bytes in UTF-8, so the first read ends inside 点. Decoding must therefore carry an
        // unfinished character over to the next read.
        for (const std::size_t readSize : {std::size_t{1} << 20, std::size_t{5}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", read " << readSize);
            MemoryIo io;
            io.readSize = readSize;
            io.files["a.csv"] = c.input;
            // The column names are given in UTF-8 even when the file is Shift_JIS, so they can
            // match only after the header has been decoded. The options of a case come after the
            // file name and must still be obeyed.
            std::vector<std::string> args = {"convert", "--window-texts", "--lat=緯度", "--lon=経度", "a.csv"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            EXPECT_EQ(io.run(args), 0) << io.err;
            EXPECT_EQ(io.out, c.output);
        }
    }
}

TEST(Convert, AByteOrderMarkCutBetweenReadsAndUtf16)
{
    const std::string bom(kUtf8Bom);
    // Sizes 1 and 2 split the three-byte mark, and 3 ends a read right after it. A mark left in
    // the text would become part of the first latitude and make it unreadable, and the status
    // would not be 0.
    for (const std::size_t readSize : {1, 2, 3}) {
        SCOPED_TRACE(readSize);
        MemoryIo io;
        io.readSize = readSize;
        io.standardInput = bom + "37°12'25.52\",139°25'51.02\",1137\n";
        EXPECT_EQ(io.run({"convert", "--window-texts", "--elv=3"}), 0);
        EXPECT_EQ(io.out, bom + "37°12'25.52\",139°25'51.02\",1137," + kExample + "\n");
    }
    MemoryIo io;
    // The literals are split because an escape would otherwise take in the digit after it: \xFE
    // followed by 3 would read as \xFE3, and \0 followed by 7 as \07. The length 6 is needed
    // because the text holds zero bytes, at the first of which a plain C string would end.
    io.files["u.txt"] = std::string("\xFF\xFE" "3\0" "7\0", 6);
    io.files["a.csv"] = "37°12'25.52\",139°25'51.02\",1137\n";
    EXPECT_EQ(io.run({"convert", "--window-texts", "--elv=3", "u.txt", "a.csv"}), 2);
    EXPECT_EQ(io.out, "37°12'25.52\",139°25'51.02\",1137," + kExample + "\n");
    EXPECT_EQ(io.err, "meshcode: u.txt: UTF-16 cannot be read; save the file as UTF-8 or Shift_JIS CSV\n");
}

// The three runs share one MemoryIo, and the exact comparisons of err show that each run starts
// with it empty. The second run names its input as its output and must be refused.
TEST(Convert, OutputFiles)
{
    MemoryIo io;
    io.files["a.csv"] = "37°12'25.52\",139°25'51.02\",1137\n";
    EXPECT_EQ(io.run({"convert", "--window-texts", "--elv=3", "-o", "b.csv", "a.csv"}), 0);
    EXPECT_EQ(io.out, "");
    EXPECT_EQ(io.files["b.csv"], "37°12'25.52\",139°25'51.02\",1137," + kExample + "\n");
    EXPECT_EQ(io.run({"convert", "--window-texts", "-o", "a.csv", "a.csv"}), 2);
    EXPECT_EQ(io.err, "meshcode: cannot write over an input: a.csv\n");
    EXPECT_EQ(io.run({"convert", "--window-texts", "-o", "/missing/b.csv", "a.csv"}), 2);
    EXPECT_EQ(io.err, "meshcode: cannot create /missing/b.csv: No such file or directory\n");
}

TEST(Convert, ThreadsAndReadSizesChangeNothing)
{
    // Enough records for many batches, with failures among them, read whole and in small pieces.
    std::mt19937 random(3);
    // Positions are drawn in whole seconds of arc, from 20° to just under 46° and from 122° to
    // just under 154°. All lie inside the area that has codes, so the only bad records are those
    // made bad on purpose below.
    std::uniform_int_distribution<int> lat(20 * 3600, 46 * 3600 - 1);
    std::uniform_int_distribution<int> lon(122 * 3600, 154 * 3600 - 1);
    std::string input;
    for (int n = 0; n < 30000; ++n) {
        const int a = lat(random);
        const int b = lon(random);
        // Pads minutes and seconds to two digits: 7 becomes 07, and 12 stays as it is.
        const auto two = [](int v) {
            std::string t(v < 10 ? 1 : 0, '0');
            t += toUtf8(intToText(v));
            return t;
        };
        // For example, a = 133945 gives 133945 / 3600 = 37, 745 / 60 = 12 and 745 % 60 = 25,
        // written 37°12'25".
        input += toUtf8(intToText(a / 3600)) + "°" + two(a % 3600 / 60) + "'" + two(a % 60) + "\",";
        // Every 997th record from the first on has an unreadable longitude, 31 of the 30000,
        // spread far apart so that the messages come from different parts of the input.
        input += n % 997 == 0 ? "bad" : toUtf8(intToText(b / 3600)) + "°" + two(b % 3600 / 60) + "'" + two(b % 60);
        input += ',';
        input += toUtf8(intToText(n % 4000));
        // Line ends are mixed, a third of them CRLF, so each record must keep its own wherever the
        // input is divided.
        input += n % 3 == 0 ? "\r\n" : "\n";
    }
    MemoryIo one;
    one.standardInput = input;
    // The run on one thread is the standard for all the others, so the test stops here if it goes
    // wrong.
    ASSERT_EQ(one.run({"convert", "--window-texts", "--elv=3", "--threads=1"}), 1);
    EXPECT_EQ(lines(one.out).size(), 30000u);
    for (const unsigned threads : {2u, 3u, 8u}) {
        // 4093 bytes bear no relation to the length of a record, so reads end at shifting places
        // within records.
        for (const std::size_t readSize : {std::size_t{1} << 20, std::size_t{4093}}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, read " << readSize);
            MemoryIo io;
            io.standardInput = input;
            io.readSize = readSize;
            io.cores = threads;
            EXPECT_EQ(io.run({"convert", "--window-texts", "--elv=3"}), 1);
            EXPECT_EQ(io.out, one.out);
            // Standard error is compared whole, summary included: the messages of the bad records
            // must come in input order however the work was shared out.
            EXPECT_EQ(io.err, one.err);
        }
    }
}

TEST(Convert, ProgressOnlyWhenAsked)
{
    // A short run shows none even on a terminal: the line appears only after a second.
    MemoryIo io;
    io.terminal = true;
    io.standardInput = "37°12'25.52\",139°25'51.02\"\n";
    EXPECT_EQ(io.run({"convert", "--window-texts", "--progress"}), 0);
    // Being empty also shows that a run without bad records writes no summary.
    EXPECT_EQ(io.err, "");
}

// One MemoryIo serves all the runs, and its environment builds up, so the order matters: the first
// run has no language set and gets Japanese from --help=ja alone, and the later ones depend on
// what was set before them.
TEST(Convert, HelpAndCommandLineErrors)
{
    MemoryIo io;
    EXPECT_EQ(io.run({"--help=ja"}), 0);
    EXPECT_NE(io.out.find("使い方:"), std::string::npos);
    EXPECT_NE(io.out.find("--jis"), std::string::npos);
    io.env["LANG"] = "ja_JP.UTF-8";
    EXPECT_EQ(io.run({"convert", "--window-texts", "--help"}), 0);
    EXPECT_NE(io.out.find("使い方:"), std::string::npos);
    // LC_ALL outranks LANG, which is still Japanese. It stays set to the end of the test, so the
    // messages expected below are in English.
    io.env["LC_ALL"] = "C.UTF-8";
    EXPECT_EQ(io.run({"--help"}), 0);
    EXPECT_NE(io.out.find("Usage:"), std::string::npos);
    EXPECT_EQ(io.run({"--version"}), 0);
    // The project's version, from project() in the top CMakeLists.txt.
    EXPECT_EQ(io.out, "meshcode " MESH_VERSION "\n");
    EXPECT_EQ(io.run({"convert", "--window-texts", "--frobnicate"}), 2);
    EXPECT_EQ(io.err, "meshcode: unknown option: --frobnicate\nSee meshcode --help.\n");
    // A combination without effect earns a remark but is no error: the status stays 0. Standard
    // input is empty, so the remark is all that the run writes to standard error.
    EXPECT_EQ(io.run({"convert", "--tokyo", "--jis"}), 0);
    EXPECT_EQ(io.err, "meshcode: --tokyo adds its N only together with the extension (--extension)\n");
}

// The language changes the name of the input and the reason in brackets. 不正データです is the same in
// both languages, as it is in the rows written to the output.
TEST(Convert, MessagesInJapanese)
{
    MemoryIo io;
    io.env["LANG"] = "ja_JP.UTF-8";
    io.standardInput = "x,y\n";
    EXPECT_EQ(io.run({"convert", "--window-texts", "--window-texts"}), 1);
    EXPECT_EQ(withoutSummary(io.err), "meshcode: 標準入力:1: 不正データです (緯度を読めません: \"x\")\n");
}

} // namespace
} // namespace mesh::cli::test
