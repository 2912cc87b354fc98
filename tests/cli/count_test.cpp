// `meshcode count` as whole runs on texts in memory: sums that leave out blank values and texts
// that are no number while every point is counted, and the encodings of what count writes.
#include "tests/cli/memory_io.h"

#include "cli/text_codec.h"

#include <gtest/gtest.h>

namespace mesh::cli::test {
namespace {

// A CSV field as a spreadsheet writes it: quoted when it holds a comma.
std::string field(const std::string& v)
{
    return v.find(',') == std::string::npos ? v : "\"" + v + "\"";
}

// Three points in one standard cell (53394611), with the given values of 人数 on lines 2 to 4.
std::string pointsWith(const std::vector<std::string>& values)
{
    std::string csv = "lat,lon,人数\n";
    for (const std::string& v : values)
        csv += "35.681236,139.767125," + field(v) + "\n";
    return csv;
}

// Which texts are numbers is the model's (tests/core/exact_sum_test.cpp); here, that the command
// writes the sum, counts every point, and names how many values were left out and where the first was.
TEST(CountSums, BlankValuesAndTextsThatAreNoNumberAreLeftOutOfTheSumAlone)
{
    struct Case {
        std::vector<std::string> values;
        const char* sum;      // as written in the CSV: empty when no value was a number
        const char* message;  // on standard error, after the output
    };
    const Case cases[] = {
        {{"1", "2", "3"}, "6", ""},
        {{"1,327", "12,345,678.5", "-1,000"}, "12346005.5", ""},
        {{"１，３２７", "－２．５", "\u3000"}, "1324.5",
         "meshcode: 人数: 1 value was blank or no number and was left out of the sums (first at p.csv:4)\n"},
        {{"", "  ", "5"}, "5",
         "meshcode: 人数: 2 values were blank or no number and were left out of the sums (first at p.csv:2)\n"},
        {{"7", "1,32", "1234,567"}, "7",
         "meshcode: 人数: 2 values were blank or no number and were left out of the sums (first at p.csv:3)\n"},
        {{"", "", ""}, "",
         "meshcode: 人数: 3 values were blank or no number and were left out of the sums (first at p.csv:2)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values[0] + " " + c.values[1] + " " + c.values[2]);
        MemoryIo io;
        io.files["p.csv"] = pointsWith(c.values);
        EXPECT_EQ(io.run({"count", "--lang=en", "--level=3", "-d", "--lat=lat", "--lon=lon", "--sum=人数", "p.csv"}), 0);
        EXPECT_EQ(io.out, std::string("code,count,人数\n53394611,3,") + c.sum + "\n");
        EXPECT_EQ(io.err, c.message);
    }
}

// Cells with and without values side by side, two sums each missing on its own, in CSV and in
// GeoJSON, and a bad position still reported (and not counted) before the summary lines.
TEST(CountSums, EachSumIsMissingOnItsOwnAndEachCellOnItsOwn)
{
    MemoryIo io;
    io.files["p.csv"] = "lat,lon,a,b\n"
                        "35.681236,139.767125,,1\n"   // 53394611: a has no value at all
                        "35.681236,139.767125,x,2\n"
                        "35.5,139.75,\"1,000\",\n"    // 53392600: b has no value at all
                        "35.x,139.75,1,1\n"
                        "35.5,139.75,2.5,zz\n";
    EXPECT_EQ(io.run({"count", "--lang=en", "--level=3", "-d", "--lat=lat", "--lon=lon", "--sum=a", "--sum=b", "p.csv"}),
              1);
    EXPECT_EQ(io.out, "code,count,a,b\n53392600,2,1002.5,\n53394611,2,,3\n");
    EXPECT_EQ(io.err,
              "meshcode: p.csv:5: 不正データです (latitude: the position \"35.x\" cannot be read at 'x' (character 4))\n"
              "meshcode: a: 2 values were blank or no number and were left out of the sums (first at p.csv:2)\n"
              "meshcode: b: 2 values were blank or no number and were left out of the sums (first at p.csv:4)\n"
              "meshcode: 5 records read, 1 bad, 4 counted; the first bad record is at p.csv:5\n");

    ASSERT_EQ(io.run({"count", "--lang=ja", "--level=3", "-d", "--lat=lat", "--lon=lon", "--sum=a", "--sum=b",
                      "--format=geojson", "p.csv"}),
              1);
    EXPECT_NE(io.out.find("\"code\":\"53392600\",\"level\":\"3\",\"count\":2,\"a\":1002.5,\"b\":null}"),
              std::string::npos)
        << io.out;
    EXPECT_NE(io.out.find("\"code\":\"53394611\",\"level\":\"3\",\"count\":2,\"a\":null,\"b\":3}"), std::string::npos)
        << io.out;
    EXPECT_NE(io.err.find("meshcode: a: 2 個の値が空か数でないため、合計から除きました (最初は p.csv:2)\n"),
              std::string::npos)
        << io.err;
}

// The first position of the summary names the file it was in, across files; a run that cannot
// write its output tells nothing of its sums.
TEST(CountSums, TheFirstMissingValueIsNamedByItsFile)
{
    MemoryIo io;
    io.files["a.csv"] = "35.681236,139.767125,4\n";
    io.files["b.csv"] = "35.681236,139.767125,5\n35.681236,139.767125,-\n";
    EXPECT_EQ(io.run({"count", "--lang=en", "--level=1", "-d", "--sum=3", "a.csv", "b.csv"}), 0);
    EXPECT_EQ(io.out, "code,count,sum3\n5339,3,9\n");
    EXPECT_EQ(io.err, "meshcode: sum3: 1 value was blank or no number and was left out of the sums (first at b.csv:2)\n");

    EXPECT_EQ(io.run({"count", "--lang=en", "--level=1", "-d", "--sum=3", "-o", "/missing/out.csv", "b.csv"}), 2);
    EXPECT_EQ(io.err.find("left out"), std::string::npos) << io.err;
}

// Shift_JIS bytes of 緯度,経度,人数 and of 人数.
constexpr std::string_view kSjisHeader = "\x88\xdc\x93\x78,\x8c\x6f\x93\x78,\x90\x6c\x90\x94";
constexpr std::string_view kSjisPeople = "\x90\x6c\x90\x94";

TEST(CountEncoding, CsvInTheInputsEncodingUnlessChosen)
{
    const std::string rows = "\n35.681236,139.767125,3\n";
    const std::string sjis = std::string(kSjisHeader) + rows;
    const std::string utf8 = "緯度,経度,人数" + rows;
    const std::string people = "53394611,1,3\n";
    struct Case {
        std::string input;
        std::vector<std::string> options;
        std::string output;
    };
    const Case cases[] = {
        {sjis, {}, "code,count," + std::string(kSjisPeople) + "\n" + people},
        {sjis, {"--output-encoding=utf-8"}, "code,count,人数\n" + people},
        {sjis, {"--output-encoding=utf-8-bom"}, "\xEF\xBB\xBF" "code,count,人数\n" + people},
        {utf8, {}, "code,count,人数\n" + people},
        {utf8, {"--output-encoding=cp932"}, "code,count," + std::string(kSjisPeople) + "\n" + people},
        {"\xEF\xBB\xBF" + utf8, {}, "\xEF\xBB\xBF" "code,count,人数\n" + people},
        {"\xEF\xBB\xBF" + utf8, {"--output-encoding=utf-8"}, "code,count,人数\n" + people},
        // A WKT column is ASCII whatever the encoding; only the header is encoded.
        {sjis, {"--format=wkt"}, "code,count," + std::string(kSjisPeople) + ",wkt\n53394611,1,3,\"POLYGON(("},
        // GeoJSON is UTF-8 without a byte order mark whatever the input.
        {"\xEF\xBB\xBF" + utf8, {"--format=geojson"}, "{\"type\":\"FeatureCollection\""},
        {sjis, {"--format=geojson", "--output-encoding=utf-8"}, "{\"type\":\"FeatureCollection\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "(default)" : c.options[0]);
        MemoryIo io;
        io.files["p.csv"] = c.input;
        std::vector<std::string> args = {"count", "--level=3", "-d", "--lat=緯度", "--lon=経度", "--sum=人数"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("p.csv");
        ASSERT_EQ(io.run(args), 0) << io.err;
        EXPECT_EQ(io.out.substr(0, c.output.size()), c.output);
        if (c.output.front() == '{') {
            EXPECT_NE(io.out.find("\"人数\":3"), std::string::npos) << io.out;
        }
    }
}

// count reports its bad records as convert does: aside as they came, counted in a last line, or
// not at all; and a run whose every record is bad in one way stops with a hint.
TEST(CountMessages, RejectsQuietAndHopelessRuns)
{
    const auto cp932 = [](std::string_view utf8) {
        std::string out;
        Encoder::make(Encoding::Cp932)->encode(utf8, out);
        return out;
    };
    const std::string header = cp932("名前,緯度,経度\r\n");
    const std::string bad = cp932("空,,139.5\r\n北,北緯35度,139.5\r\n");
    const std::string sjis = header + cp932("東京,35.681236,139.767125\r\n") + bad;
    for (const char* encoding : {"--output-encoding=cp932", "--output-encoding=utf-8"}) {
        SCOPED_TRACE(encoding);
        MemoryIo io;
        io.files["p.csv"] = sjis;
        EXPECT_EQ(io.run({"count", "--level=3", "--lat=緯度", "--lon=経度", "--rejects=bad.csv", encoding, "p.csv"}), 1);
        EXPECT_EQ(io.files["bad.csv"], header + bad);
        EXPECT_TRUE(io.err.ends_with("meshcode: 3 records read, 2 bad, 1 counted; the first bad record is at p.csv:3\n"))
            << io.err;
        EXPECT_EQ(io.run({"count", "--level=3", "--lat=緯度", "--lon=経度", "--quiet", "p.csv"}), 1);
        EXPECT_EQ(io.err, "");
    }

    std::string swapped;
    for (int i = 0; i < 3000; ++i)
        swapped += "139.767125,35.681236\n";
    MemoryIo io;
    io.files["p.csv"] = swapped;
    EXPECT_EQ(io.run({"count", "--level=3", "-o", "out.csv", "p.csv"}), 2);
    EXPECT_EQ(io.files.count("out.csv"), 0u);
    EXPECT_TRUE(io.err.ends_with("meshcode: stopped: the first 1000 records are all bad in the same way (no code for "
                                 "this position (outside 6°40′–66°40′ N, 110°–200° E)); are latitude and longitude "
                                 "the other way round? (--lat, --lon)\n"))
        << io.err;
    // Records that may well be empty never stop a run.
    io.files["p.csv"] = "";
    for (int i = 0; i < 3000; ++i)
        io.files["p.csv"] += ",139.5\n";
    EXPECT_EQ(io.run({"count", "--level=3", "p.csv"}), 1);
    EXPECT_TRUE(io.err.ends_with("3000 records read, 3000 bad, 0 counted; the first bad record is at p.csv:1\n"))
        << io.err;
}

} // namespace
} // namespace mesh::cli::test
