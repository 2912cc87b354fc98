// Whole runs of `meshcode convert` on input that tries to make it lose or change data: odd line
// ends, quotes left open, bytes no encoding holds, endless records, outputs that are inputs.
#include "tests/cli/memory_io.h"

#include "cli/csv.h"
#include "cli/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mesh::cli::test {
namespace {

// The ten added columns of 35.5 N, 139.5 E in decimal degrees, without elevation.
const std::string kAdded = ",\" 35°30'00.00\"\"\",\"139°30'00.00\"\"\",,\"35°30'00\"\",139°30'00\"\",\","
                           "533924.99,5339241.99,533924005.99,53392400.99,533924001.99,5339240011.99";
const std::string kBadRow = ",不正データです,,,,,,,,,";

std::string toCp932(const std::string& utf8)
{
    std::string out;
    Encoder::make(Encoding::Cp932)->encode(utf8, out);
    return out;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args, const std::string& input, std::size_t readSize = 1 << 20)
{
    MemoryIo io;
    io.standardInput = input;
    io.readSize = readSize;
    // The windows' texts pin every byte of the added columns; strict runs ask for the boxes' texts.
    const bool strict = std::find(args.begin(), args.end(), "--position-texts") != args.end();
    std::vector<std::string> all = {"convert", strict ? "--position-texts" : "--window-texts", "--lang=en"};
    all.insert(all.end(), args.begin(), args.end());
    const int status = io.run(all);
    return {status, io.out, io.err};
}

TEST(ConvertHostile, EveryLineEndEndsARecordAndComesBackAsItCame)
{
    struct Case { const char* name; std::string input; std::string output; };
    const Case cases[] = {
        {"carriage returns alone", "35.5,139.5\r35.5,139.5\r", "35.5,139.5" + kAdded + "\r35.5,139.5" + kAdded + "\r"},
        {"mixed", "35.5,139.5\n35.5,139.5\r\n35.5,139.5\r35.5,139.5",
         "35.5,139.5" + kAdded + "\n35.5,139.5" + kAdded + "\r\n35.5,139.5" + kAdded + "\r35.5,139.5" + kAdded + "\r"},
        {"a stray carriage return inside a record splits it", "35.5,139.5x\r9.5\n",
         "35.5,139.5x" + kBadRow + "\r9.5" + kBadRow + "\n"},
        {"carriage returns in quotes are text", "\"a\rb\",35.5,139.5\r", "\"a\rb\",35.5,139.5" + kAdded + "\r"},
    };
    for (const Case& c : cases) {
        for (const std::size_t readSize : {std::size_t{1} << 20, std::size_t{1}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", read " << readSize);
            const bool quoted = c.input.front() == '"';
            const Outcome r = run(quoted ? std::vector<std::string>{"--decimal", "--lat=2", "--lon=3"}
                                     : std::vector<std::string>{"--decimal"},
                              c.input, readSize);
            EXPECT_EQ(r.out, c.output);
        }
    }
    // Line numbers count every kind of line end.
    const Outcome r = run({"--decimal"}, "35.5,139.5\r35.5,139.5\r\nx,y\r");
    EXPECT_EQ(withoutSummary(r.err),
              "meshcode: standard input:3: 不正データです (latitude: the position \"x\" cannot be read at 'x' (character 1))\n");
}

TEST(ConvertHostile, UnterminatedQuoteIsABadRecordWithTheQuoteClosed)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string output;
        std::size_t records;
    };
    const Case cases[] = {
        {"comma", {"--decimal"}, "35.5,139.5\n35.5,\"139", "35.5,139.5" + kAdded + "\n35.5,\"139\"" + kBadRow + "\n", 2},
        {"doubled quote at the end", {"--decimal"}, "35.5,\"a\"\"", "35.5,\"a\"\"\"" + kBadRow + "\n", 1},
        {"line ends inside", {"--decimal"}, "\"a\r\nb", "\"a\r\nb\"" + kBadRow + "\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = run(c.args, c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.output);
        EXPECT_NE(r.err.find("unterminated quote"), std::string::npos) << r.err;
        // The output reads back as whole records, each with the added columns.
        RecordSplitter splitter(',');
        std::size_t records = 0;
        for (std::size_t at = 0, len; (len = splitter.next(std::string_view(r.out).substr(at), true)) != 0; at += len)
            ++records;
        EXPECT_EQ(records, c.records);
    }
}

// Strict codes read a position by its marks, exactly, in every notation people write; a text that
// is no position, or that could be more than one, is a bad record and never some other position.
TEST(ConvertHostile, JisReadsPositionsByTheirMarks)
{
    struct Case { std::string input; std::string code; std::string message; };
    const Case cases[] = {
        {"35.681236,139.767125\n", "53394611", ""}, // Tokyo Station in decimal degrees, no --decimal
        {"35°44'5.4\",139°29'57.5\"\n", "53394389", ""},
        {"35°4'30\",139°29'57.5\"\n", "52394399", ""},
        {"35度44分5.4秒,139度29分57.5秒\n", "53394389", ""},
        {"３５°４４'５．４\",１３９°２９'５７．５\"\n", "53394389", ""},
        {"35°44′5.4″,139°29′57.5″\n", "53394389", ""},
        {"3.5681236e1,139.767125\n", "53394611", ""},
        {"37°60'00.00\",139°00'00\"\n", "", "latitude: the position \"37°60'00.00\"\" has minutes of 60 or more"},
        {"37°12'60.00\",139°00'00\"\n", "", "latitude: the position \"37°12'60.00\"\" has seconds of 60 or more"},
        {"37°12'00\",139°75'00\"\n", "", "longitude: the position \"139°75'00\"\" has minutes of 60 or more"},
        {"354030.5,139.5\n", "",
         "latitude: the bare number \"354030.5\" could be packed degrees, minutes and seconds: write it with marks "
         "(35°40'30.5\") or in decimal degrees"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Outcome r = run({"--position-texts", "--levels=3"}, c.input);
        const std::string record = c.input.substr(0, c.input.size() - 1);
        if (c.message.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.substr(r.out.size() - c.code.size() - 1), c.code + "\n");
            // The boxes show the position read, not the one the window's notation would make of it.
            if (c.code == "53394389") {
                EXPECT_NE(r.out.find("35°44'05.40"), std::string::npos) << r.out;
            }
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(withoutSummary(r.err), "meshcode: standard input:1: 不正データです (" + c.message + ")\n");
        }
    }
    // With --window-texts the windows' notation reads the same texts as the windows do.
    EXPECT_EQ(run({}, "35.681236,139.767125\n").status, 0);
    EXPECT_EQ(run({"--position-texts", "--decimal"}, "35.681236,139.767125\n").status, 0);
}

TEST(ConvertHostile, ShiftJisColumnsComeBackByteForByte)
{
    // The added columns in Shift_JIS, as the UTF-8 run writes them.
    const std::string addedCp932 = toCp932(kAdded);
    struct Case { const char* name; std::string first; };
    const Case cases[] = {
        {"NEC special characters", "\x87\x90\x87\x40"},           // ≒ ①, which iconv writes back elsewhere
        {"NEC-selected IBM extensions", "\xED\x40\xEE\xEC"},      // 纊 ⅰ
        {"IBM extensions", "\xFA\x54\xFA\x5C"},                   // ￢ 纊
        {"bytes that are no CP932", "\x80\xA0\xFD\xFE\xFF"},
        {"a lead byte without its trail", "\x81"},
        {"half-width katakana and yen sign", "\xB1\x5C"},
    };
    for (const Case& c : cases) {
        for (const std::size_t readSize : {std::size_t{1} << 20, std::size_t{1}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", read " << readSize);
            const std::string record = std::string("\x92\x6E\x93\x5F,") + c.first + ",35.5,139.5";
            const Outcome r = run({"--decimal", "--encoding=cp932", "--lat=3", "--lon=4"}, record + "\r\n", readSize);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, record + addedCp932 + "\r\n");
        }
    }
    // Told as Shift_JIS from the bytes alone, header names read in it.
    const std::string header = toCp932("名前,緯度,経度\n");
    const Outcome named = run({"--decimal", "-H", "--lat=緯度", "--lon=経度"}, header + "\xED\x40,35.5,139.5\n");
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out.substr(named.out.find('\n') + 1), "\xED\x40,35.5,139.5" + addedCp932 + "\n");
    // A delimiter that can be the second byte of a character is looked for between characters.
    const Outcome pipe = run({"--decimal", "--encoding=cp932", "--delimiter=|", "--lat=2", "--lon=3"},
                         toCp932("ポ|35.5|139.5\n"));
    EXPECT_EQ(pipe.status, 0);
    const std::string converted = toCp932("ポ|35.5|139.5|");
    EXPECT_EQ(pipe.out.substr(0, converted.size()), converted);
}

TEST(ConvertHostile, ManyBadBytesAreKeptAndEachBecomesOneReplacement)
{
    // Bad bytes by the hundred thousand: the decoding goes on at each one, nothing is lost.
    std::string bad;
    for (int i = 0; i < 100000; ++i)
        bad += i % 2 ? "\x80" : "\xFD";
    std::string decoded;
    Decoder::make(Encoding::Cp932)->decode(bad, true, decoded);
    EXPECT_EQ(decoded.size(), bad.size() * 3);
    EXPECT_EQ(decoded.substr(0, 6), "\xEF\xBF\xBD\xEF\xBF\xBD");

    const Outcome r = run({"--decimal", "--lat=2", "--lon=3"}, bad + ",35.5,139.5\n" + bad + ",x,y\n");
    EXPECT_EQ(r.out, bad + ",35.5,139.5" + toCp932(kAdded) + "\n" + bad + ",x,y" + toCp932(kBadRow) + "\n");
}

TEST(ConvertHostile, TheEncodingIsToldFromTheSameBytesForAFileAndAPipe)
{
    // ASCII first, Shift_JIS far behind: a read of any size sees the same bytes decide.
    const std::string ascii = "name,lat,lon\n";
    std::string lines;
    while (lines.size() < 100000)
        lines += "a,35.5,139.5\n";
    const std::string input = ascii + lines + toCp932("只見,35.5,139.5\n");
    std::vector<std::string> outputs;
    for (const std::size_t readSize : {std::size_t{1} << 20, std::size_t{65536}, std::size_t{4096}}) {
        SCOPED_TRACE(readSize);
        MemoryIo io;
        io.readSize = readSize;
        io.files["f.csv"] = input;
        io.standardInput = input;
        ASSERT_EQ(io.run({"convert", "--window-texts", "--decimal", "-H", "--lat=lat", "--lon=lon", "f.csv"}), 0);
        outputs.push_back(io.out);
        ASSERT_EQ(io.run({"convert", "--window-texts", "--decimal", "-H", "--lat=lat", "--lon=lon"}), 0);
        outputs.push_back(io.out);
    }
    for (const std::string& out : outputs)
        EXPECT_EQ(out, outputs.front());
    // Shift_JIS: the last record's name and the header's added names come back in it.
    EXPECT_NE(outputs.front().find(toCp932("基準地域メッシュ")), std::string::npos);
    EXPECT_NE(outputs.front().find(toCp932("只見,35.5,139.5") + toCp932(kAdded)), std::string::npos);

    // A byte order mark read a byte at a time is still one, also with the encoding named.
    EXPECT_EQ(run({"--encoding=utf-8", "--lat=2", "--lon=3", "--decimal"}, "\xEF\xBB\xBF\"a\nb\",35.5,139.5\n", 1).out,
              "\xEF\xBB\xBF\"a\nb\",35.5,139.5" + kAdded + "\n");
    for (const std::size_t readSize : {std::size_t{1}, std::size_t{1} << 20})
        EXPECT_EQ(run({}, std::string("\xFF\xFE" "3\0" "5\0", 6), readSize).status, 2);

    // The first non-ASCII byte after a plain header line, in a short file.
    const Outcome shortFile = run({"--decimal", "-H"}, "lat,lon,name\n35.5,139.5," + toCp932("只見") + "\n", 3);
    EXPECT_EQ(shortFile.out, toCp932("lat,lon,name,北緯,東経,標高,座標,第2次地域区画,5倍地域メッシュ,2倍地域メッシュ,"
                                     "基準地域メッシュ,1/2地域メッシュ,1/4地域メッシュ\n35.5,139.5,只見" + kAdded + "\n"));
}

TEST(ConvertHostile, ARecordWithoutEndStopsTheRunAtTheLimit)
{
    struct Case { const char* name; std::vector<std::string> args; std::string input; int status; };
    const std::string endless(300000, '0');
    const Case cases[] = {
        {"no line end at all", {"--max-record=64K"}, endless, 2},
        {"an open quote that never closes", {"--max-record=64K"}, "35.5,139.5\n\"" + endless, 2},
        {"a long record below the limit", {"--max-record=1M"}, endless + "\n", 1},
    };
    for (const Case& c : cases) {
        for (const std::size_t readSize : {std::size_t{1} << 20, std::size_t{4096}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", read " << readSize);
            MemoryIo io;
            io.readSize = readSize;
            io.files["out.csv"] = "before\n";
            io.standardInput = c.input;
            std::vector<std::string> args = {"convert", "--window-texts", "--lang=en", "--decimal", "-o", "out.csv"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            EXPECT_EQ(io.run(args), c.status);
            if (c.status == 2) {
                EXPECT_NE(io.err.find("a record longer than 65536 bytes (is there no line end?); --max-record raises "
                                      "the limit"),
                          std::string::npos)
                    << io.err;
                EXPECT_EQ(io.files["out.csv"], "before\n");
            }
        }
    }
    EXPECT_EQ(run({"--max-record=0"}, "").status, 2);
    EXPECT_EQ(run({"--max-record=2T"}, "").status, 2);
}

TEST(ConvertHostile, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten)
{
    struct Case { const char* name; std::vector<std::string> args; std::string named; };
    const Case cases[] = {
        {"the same name", {"-o", "a.csv", "a.csv"}, "a.csv"},
        {"another name of the file", {"-o", "./a.csv", "a.csv"}, "a.csv"},
        {"the second input", {"-o", "b.csv", "a.csv", "link-b.csv"}, "link-b.csv"},
        {"standard input from the file", {"-o", "a.csv"}, "standard input"},
        {"standard output into the file", {"b.csv"}, "b.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryIo io;
        io.files["a.csv"] = "35.5,139.5\n";
        io.files["b.csv"] = "35.5,139.5\n";
        io.links["./a.csv"] = "a.csv";
        io.links["link-b.csv"] = "b.csv";
        io.standardInputFile = "a.csv";
        io.standardOutputFile = "b.csv";
        io.standardInput = io.files["a.csv"];
        std::vector<std::string> args = {"convert", "--window-texts", "--lang=en", "--decimal"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(io.run(args), 2);
        EXPECT_EQ(io.err, "meshcode: cannot write over an input: " + c.named + "\n");
        EXPECT_EQ(io.out, "");
        EXPECT_EQ(io.files["a.csv"], "35.5,139.5\n");
        EXPECT_EQ(io.files["b.csv"], "35.5,139.5\n");
    }
    // A run that fails leaves the output file as it was; one with bad records replaces it.
    MemoryIo io;
    io.files["a.csv"] = "35.5,139.5\nx\n";
    io.files["out.csv"] = "before\n";
    EXPECT_EQ(io.run({"convert", "--window-texts", "--decimal", "-o", "out.csv", "a.csv", "missing.csv"}), 2);
    EXPECT_EQ(io.files["out.csv"], "before\n");
    EXPECT_EQ(io.run({"convert", "--window-texts", "--decimal", "-o", "out.csv", "a.csv"}), 1);
    EXPECT_EQ(io.files["out.csv"].substr(0, 10), "35.5,139.5");
}

} // namespace
} // namespace mesh::cli::test
