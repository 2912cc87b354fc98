// `meshcode convert` as GIS users run it: strict codes by default, every position text read by
// the coordinate reader or refused with its reason, the bad records written aside as they came,
// messages a person can act on, and points for GIS programs.
#include "tests/cli/memory_io.h"

#include "cli/text_codec.h"

#include <gtest/gtest.h>

namespace mesh::cli::test {
namespace {

std::string toCp932(const std::string& utf8)
{
    std::string out;
    Encoder::make(Encoding::Cp932)->encode(utf8, out);
    return out;
}

// What the default run did with texts that the windows' notation used to read as some other
// position, or as 00°00'00" when empty, with exit status 0.
TEST(ConvertStrict, EveryPositionTextIsReadExactlyOrRefusedWithItsReason)
{
    struct Case {
        const char* latitude;
        const char* longitude;
        const char* code; // the standard code, or none for a bad record
        const char* message;
    };
    const Case cases[] = {
        {"35.681236", "139.767125", "53394611", ""}, // Tokyo Station: 54404029 as packed notation
        {"35°44'5.4\"", "139°29'57.5\"", "53394389", ""}, // read positionally as 35°44'54"
        {"35°4'30\"", "139°29'57.5\"", "52394399", ""},   // 35°43'00" in another first-level cell
        {"35°44'8.8\"", "139°29'57.5\"", "53394389", ""}, // "seconds of 60 or more"
        {"35度44分5.4秒", "139度29分57.5秒", "53394389", ""}, // not read at all
        {"３５．６８１２３６", "１３９．７６７１２５", "53394611", ""}, // full-width digits
        {"3.5681236e1", "139.767125", "53394611", ""},
        {"35.5", "139.5", "53392400", ""}, // on the corner: the cell to the north-east
        {"", "139.5", nullptr, "latitude: the position is empty"}, // was 00°00'00" and 039000…
        {"  ", "139.5", nullptr, "latitude: the position is empty"},
        {"35.5", "", nullptr, "longitude: the position is empty"},
        {"35°60'00\"", "139.5", nullptr, "latitude: the position \"35°60'00\"\" has minutes of 60 or more"},
        {"354030.5", "139.5", nullptr,
         "latitude: the bare number \"354030.5\" could be packed degrees, minutes and seconds: write it with marks "
         "(35°40'30.5\") or in decimal degrees"},
        {"5", "139.5", nullptr, "no code for this position (outside 6°40′–66°40′ N, 110°–200° E)"},
        // Swapped columns: no latitude at all, which says more than "no code".
        {"139.767125", "35.681236", nullptr, "the latitude 139.767125 is beyond ±90°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude);
        MemoryIo io;
        const auto quoted = [](std::string_view text) {
            std::string q = "\"";
            for (const char ch : text)
                q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            return q + "\"";
        };
        const std::string record = "x," + quoted(c.latitude) + "," + quoted(c.longitude);
        io.files["p.csv"] = "name,lat,lon\n" + record + "\n";
        const int status = io.run({"convert", "--lat=lat", "--lon=lon", "--levels=3", "p.csv"});
        if (c.code) {
            EXPECT_EQ(status, 0) << io.err;
            EXPECT_EQ(io.out, "name,lat,lon,基準地域メッシュ\n" + record + "," + c.code + "\n");
            EXPECT_EQ(io.err, "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(io.out, "name,lat,lon,基準地域メッシュ\n" + record + ",\n");
            EXPECT_EQ(io.err, "meshcode: p.csv:2: 不正データです (" + std::string(c.message) +
                                  ")\nmeshcode: 1 records read, 1 bad, 1 written; the first bad record is at p.csv:2\n");
        }
    }
}

TEST(ConvertStrict, TheDefaultColumnsAreTheSixStrictCodes)
{
    MemoryIo io;
    io.standardInput = "35.681236,139.767125,40\n";
    ASSERT_EQ(io.run({"convert", "--elv=3"}), 0) << io.err;
    EXPECT_EQ(io.out, "35.681236,139.767125,40,533946,5339461,533946005,53394611,533946113,5339461132\n");
    ASSERT_EQ(io.run({"convert", "--elv=3", "--extension"}), 0) << io.err;
    EXPECT_EQ(io.out, "35.681236,139.767125,40,533946.00,5339461.00,533946005.00,53394611.00,533946113.00,"
                      "5339461132.00\n");
    ASSERT_EQ(io.run({"convert", "--elv=3", "--position-texts"}), 0) << io.err;
    EXPECT_EQ(io.out, "35.681236,139.767125,40,\" 35°40'52.44\"\"\",\"139°46'01.65\"\"\",40,"
                      "\"35°40'52\"\",139°46'01\"\",40\",533946,5339461,533946005,53394611,533946113,5339461132\n");
}

// A Shift_JIS spreadsheet export with CRLF: the bad records go to the rejects file as they came,
// byte for byte, after the header, whatever the encoding of the output.
TEST(ConvertStrict, RejectsAreTheBadRecordsByteForByte)
{
    const std::string header = toCp932("施設名,緯度,経度,人数") + "\r\n";
    const std::string good1 = toCp932("東京駅,35.681236,139.767125,\"1,327\"") + "\r\n";
    const std::string bad1 = toCp932("空欄,,139.5,3") + "\r\n";
    const std::string good2 = toCp932("只見,37°12'25.52\",139°25'51.02\",") + "\r\n";
    const std::string bad2 = toCp932("記号,\"35°4x'\",139.5,\"a\r\nb\"") + "\r\n";
    const std::string bad3 = std::string("\x82\xA0\xFF,354030.5,139.5,1") + "\r\n"; // a byte no character
    const std::string input = header + good1 + bad1 + good2 + bad2 + bad3;
    for (const char* encoding : {"--output-encoding=cp932", "--output-encoding=utf-8"}) {
        for (const char* threads : {"--threads=1", "--threads=3"}) {
            SCOPED_TRACE(std::string(encoding) + " " + threads);
            MemoryIo io;
            io.files["in.csv"] = input;
            EXPECT_EQ(io.run({"convert", "--lat=緯度", "--lon=経度", "--levels=3", "--rejects=bad.csv", "-o",
                              "out.csv", encoding, threads, "in.csv"}),
                      1);
            EXPECT_EQ(io.files["bad.csv"], header + bad1 + bad2 + bad3);
            const std::string out = io.files["out.csv"];
            EXPECT_NE(out.find("53394611\r\n"), std::string::npos);
            EXPECT_NE(out.find("55396344\r\n"), std::string::npos);
            // The byte that is no character is what UTF-8 cannot hold; Shift_JIS writes it as it came.
            const std::string seventh =
                std::string_view(encoding) == "--output-encoding=utf-8"
                    ? "bytes that are no Shift_JIS (CP932) cannot be written in UTF-8 (character 2 of the record; "
                      "--encoding=utf-8 reads a UTF-8 file as one)"
                    : "latitude: the bare number \"354030.5\" could be packed degrees, minutes and seconds: write it "
                      "with marks (35°40'30.5\") or in decimal degrees";
            EXPECT_EQ(withoutSummary(io.err),
                      "meshcode: in.csv:3: 不正データです (latitude: the position is empty)\n"
                      "meshcode: in.csv:5: 不正データです (latitude: the position \"35°4x'\" cannot be read at 'x' "
                      "(character 5))\n"
                      "meshcode: in.csv:7: 不正データです (" + seventh + ")\n");
            EXPECT_NE(io.err.find("5 records read, 3 bad, 5 written; the first bad record is at in.csv:3"),
                      std::string::npos);
        }
    }
    // With no bad record the rejects file holds the header alone; it is never an input.
    MemoryIo io;
    io.files["in.csv"] = header + good1;
    EXPECT_EQ(io.run({"convert", "--lat=緯度", "--lon=経度", "--rejects=bad.csv", "in.csv"}), 0) << io.err;
    EXPECT_EQ(io.files["bad.csv"], header);
    EXPECT_EQ(io.run({"convert", "--lat=緯度", "--lon=経度", "--rejects=in.csv", "in.csv"}), 2);
    EXPECT_EQ(io.err, "meshcode: cannot write over an input: in.csv\n");
    EXPECT_EQ(io.files["in.csv"], header + good1);
}

TEST(ConvertStrict, AFloodOfOneMessageIsCountedAndQuietSaysNothing)
{
    std::string input;
    for (int i = 0; i < 25; ++i)
        input += ",139.5\n35.5,139.5\n";
    input += "35.5,1x\n";
    MemoryIo io;
    io.standardInput = input;
    EXPECT_EQ(io.run({"convert", "--levels=1"}), 1);
    std::string expected;
    for (int line = 1; line <= 19; line += 2)
        expected += "meshcode: standard input:" + std::to_string(line) +
                    ": 不正データです (latitude: the position is empty)\n";
    expected += "meshcode: standard input:51: 不正データです (longitude: the position \"1x\" cannot be read at 'x' "
                "(character 2))\n"
                "meshcode: 15 more bad records of this kind not shown (latitude: the position is empty)\n"
                "meshcode: 51 records read, 26 bad, 51 written; the first bad record is at standard input:1\n";
    EXPECT_EQ(io.err, expected);

    io.standardInput = input;
    EXPECT_EQ(io.run({"convert", "--levels=1", "--quiet"}), 1);
    EXPECT_EQ(io.err, "");

    io.env["LANG"] = "ja_JP.UTF-8";
    io.standardInput = input;
    EXPECT_EQ(io.run({"convert", "--levels=1"}), 1);
    EXPECT_NE(io.err.find("meshcode: ほかに 15 レコードが同じ理由で不正です (緯度: 位置が空です)\n"
                          "meshcode: 51 レコードを読み、不正 26、書いたのは 51 (最初の不正なレコードは 標準入力:1)\n"),
              std::string::npos)
        << io.err;
}

// A run whose every record is bad in one way that points at a wrong option stops with a hint,
// leaving the output file as it was; records that may well be empty never stop a run.
TEST(ConvertStrict, AHopelessRunStopsWithAHint)
{
    struct Case {
        const char* record;
        std::vector<std::string> args;
        const char* hint; // none: the run goes to its end
    };
    const Case cases[] = {
        {"354030.5,1394530.5", {}, "for positions in the windows' keyboard notation (dd.mmss and the like), give "
                                   "--window-texts"},
        {"139.5,35.5", {}, "are latitude and longitude the other way round? (--lat, --lon)"},
        {"35.5;139.5", {}, "is the delimiter right? (--tsv, --delimiter)"},
        {"35度44分5.4秒,139度29分57.5秒", {"--window-texts"},
         "for decimal degrees or degrees-minutes-seconds by their marks, leave out --window-texts or add --decimal"},
        {",", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        std::string input;
        for (int i = 0; i < 5000; ++i)
            input += std::string(c.record) + "\n";
        MemoryIo io;
        io.files["in.csv"] = input;
        io.files["out.csv"] = "before";
        std::vector<std::string> args = {"convert", "-o", "out.csv", "--threads=2", "in.csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const int status = io.run(args);
        if (c.hint) {
            EXPECT_EQ(status, 2);
            EXPECT_TRUE(io.files["out.csv"] == "before");
            EXPECT_NE(io.err.find("stopped: the first 4096 records are all bad in the same way"), std::string::npos)
                << io.err;
            EXPECT_TRUE(io.err.ends_with(std::string(c.hint) + "\n")) << io.err;
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_NE(io.err.find("5000 records read, 5000 bad, 5000 written"), std::string::npos) << io.err;
        }
    }
}

TEST(ConvertStrict, GeojsonPointsWithTypedProperties)
{
    MemoryIo io;
    io.files["p.csv"] = toCp932("施設名,緯度,経度,人数,郵便,備考,人数\r\n") +
                        toCp932("東京駅,35.681236,139.767125,12,0100001,\"a\"\"b\",1.5e3\r\n") +
                        toCp932("只見,37°12'25.52\",139°25'51.02\",,123,\"tab\there\",-2\r\n") +
                        toCp932("悪い,,139.5,1,2,3,4\r\n") + toCp932("短い,35.5,139.5\r\n");
    EXPECT_EQ(io.run({"convert", "--format=geojson", "--lat=緯度", "--lon=経度", "--levels=3,6", "p.csv"}), 1);
    EXPECT_EQ(io.out,
              "{\"type\":\"FeatureCollection\",\"features\":[\n"
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[139.767125,35.681236]},"
              "\"properties\":{\"施設名\":\"東京駅\",\"緯度\":\"35.681236\",\"経度\":\"139.767125\",\"人数\":12,"
              "\"郵便\":\"0100001\",\"備考\":\"a\\\"b\",\"人数_2\":1.5e3,\"code_3\":\"53394611\","
              "\"code_6\":\"53394611323\"}},\n"
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[139.4308388888889,"
              "37.20708888888889]},\"properties\":{\"施設名\":\"只見\",\"緯度\":\"37°12'25.52\\\"\","
              "\"経度\":\"139°25'51.02\\\"\",\"人数\":null,\"郵便\":\"123\",\"備考\":\"tab\\u0009here\","
              "\"人数_2\":-2,\"code_3\":\"55396344\",\"code_6\":\"55396344342\"}},\n"
              "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[139.5,35.5]},"
              "\"properties\":{\"施設名\":\"短い\",\"緯度\":\"35.5\",\"経度\":\"139.5\",\"code_3\":\"53392400\","
              "\"code_6\":\"53392400111\"}}\n"
              "]}\n");
    EXPECT_NE(io.err.find("4 records read, 1 bad, 3 written"), std::string::npos) << io.err;

    // Without a header the columns are field_1, field_2, ...
    io.standardInput = "35.5,139.5,x\n";
    EXPECT_EQ(io.run({"convert", "--format=geojson", "--encoding=utf-8"}), 0) << io.err;
    EXPECT_NE(io.out.find("\"properties\":{\"field_1\":35.5,\"field_2\":139.5,\"field_3\":\"x\",\"code_2\":"),
              std::string::npos)
        << io.out;
    // Bytes that are no character of the input's encoding make a bad record wherever the output
    // must hold characters (GeoJSON, UTF-8 from Shift_JIS), rather than U+FFFD in silence; the
    // rejects keep them as they came.
    struct Lost {
        std::string input;
        std::vector<std::string> args;
        std::string message;
        std::string out; // the bad record as written, with empty codes (CSV), or nothing (GeoJSON)
    };
    const Lost lost[] = {
        {"35.5,139.5,a\xFF" "b\n", {"--format=geojson", "--encoding=utf-8"},
         "bytes that are no UTF-8 cannot be written in GeoJSON (byte 13 of the record; --encoding=cp932 reads a "
         "Shift_JIS file as one)",
         "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n"},
        {"35.5,139.5,\x93\x8c\x80\xA0\xFD\n", {"--format=geojson", "--encoding=cp932"},
         "bytes that are no Shift_JIS (CP932) cannot be written in UTF-8 (character 13 of the record; --encoding=utf-8 "
         "reads a UTF-8 file as one)",
         "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n"},
        {"35.5,139.5,\x93\x8c\x80\xA0\xFD\n", {"--encoding=cp932", "--output-encoding=utf-8", "--levels=3"},
         "bytes that are no Shift_JIS (CP932) cannot be written in UTF-8 (character 13 of the record",
         "35.5,139.5,東\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD,\n"},
    };
    for (const Lost& c : lost) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        io.standardInput = c.input;
        std::vector<std::string> args = {"convert", "--lang=en"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(io.run(args), 1);
        EXPECT_EQ(io.out, c.out);
        EXPECT_NE(io.err.find("standard input:1: 不正データです (" + c.message), std::string::npos) << io.err;
        args.push_back("--rejects=rej.csv");
        EXPECT_EQ(io.run(args), 1);
        EXPECT_EQ(io.files["rej.csv"], c.input);
    }
    // A column is numeric only when readers of 64-bit integers and doubles keep every value: an id
    // of 23 digits, or 1e400, makes its column strings.
    io.standardInput = "id,lat,lon,big,kept\n12345678901234567890123,35.5,139.5,1e400,9223372036854775807\n"
                       "7,35.6,139.6,2,0.1\n";
    EXPECT_EQ(io.run({"convert", "--format=geojson", "--lat=lat", "--lon=lon"}), 0) << io.err;
    EXPECT_NE(io.out.find("\"properties\":{\"id\":\"12345678901234567890123\",\"lat\":35.5,\"lon\":139.5,"
                          "\"big\":\"1e400\",\"kept\":9223372036854775807,"),
              std::string::npos)
        << io.out;
    EXPECT_NE(io.out.find("\"id\":\"7\",\"lat\":35.6,\"lon\":139.6,\"big\":\"2\",\"kept\":0.1,"), std::string::npos)
        << io.out;
    // Nothing good: an empty collection GIS programs still open.
    io.standardInput = "";
    EXPECT_EQ(io.run({"convert", "--format=geojson"}), 0);
    EXPECT_EQ(io.out, "{\"type\":\"FeatureCollection\",\"features\":[\n]}\n");
}

// More features than memory keeps (8 MiB of them) wait in the spool for the columns' types, and
// come back whole, in order, across the blocks they are read in.
TEST(ConvertStrict, GeojsonFeaturesBeyondABlockComeBackInOrder)
{
    MemoryIo io;
    std::string rows = "name,lat,lon,v\n";
    constexpr int kRows = 120000;
    for (int i = 0; i < kRows; ++i)
        rows += "p" + std::to_string(i) + ",35." + std::to_string(100000 + i) + ",139.5," + std::to_string(i % 7) + "\n";
    rows += "last,35.5,139.5,x\n"; // makes v a column of strings, known only at the end
    io.files["big.csv"] = rows;
    ASSERT_EQ(io.run({"convert", "--format=geojson", "--lat=lat", "--lon=lon", "--levels=3", "big.csv"}), 0) << io.err;
    ASSERT_GT(io.out.size(), std::size_t{16} << 20);
    std::size_t at = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "\"name\":\"p" + std::to_string(i) + "\",";
        const std::size_t next = io.out.find(name, at);
        ASSERT_NE(next, std::string::npos) << i;
        const std::string v = "\"v\":\"" + std::to_string(i % 7) + "\",";
        ASSERT_EQ(io.out.compare(io.out.find("\"v\":", next), v.size(), v), 0) << i;
        at = next + name.size();
    }
    EXPECT_NE(io.out.find("\"name\":\"last\",\"lat\":35.5,\"lon\":139.5,\"v\":\"x\",\"code_3\":\"53392400\"}}\n]}\n", at),
              std::string::npos);
}

} // namespace
} // namespace mesh::cli::test
