// The encodings of what cell, cover, parent, children and neighbours write (they have no input
// to take one from: UTF-8 unless chosen), and GeoJSON, which is UTF-8 in every command.
#include "tests/cli/memory_io.h"

#include "cli/encoded_output.h"
#include "cli/text_codec.h"

#include <gtest/gtest.h>

namespace mesh::cli::test {
namespace {

std::string fromCp932(std::string_view bytes)
{
    std::string utf8;
    Decoder::make(Encoding::Cp932)->decode(bytes, true, utf8);
    return utf8;
}

// Every format of cell that holds Japanese: the same text in Shift_JIS, with no character lost
// (level names, 〜 and ° among them), and in UTF-8 behind a byte order mark.
TEST(OutputEncoding, CellWritesItsLevelNamesInTheChosenEncoding)
{
    const std::vector<std::string> formats[] = {{}, {"--csv"}, {"--tsv"}};
    for (const auto& format : formats) {
        SCOPED_TRACE(format.empty() ? "text" : format[0]);
        for (const char* lang : {"--lang=ja", "--lang=en"}) {
            MemoryIo io;
            std::vector<std::string> args = {"cell", lang};
            args.insert(args.end(), format.begin(), format.end());
            args.insert(args.end(), {"553963225", "55396344.11N", "5339461"});
            ASSERT_EQ(io.run(args), 0) << io.err;
            const std::string utf8 = io.out;
            ASSERT_NE(utf8.find("地域メッシュ"), std::string::npos);

            args.push_back("--output-encoding=cp932");
            ASSERT_EQ(io.run(args), 0) << io.err;
            EXPECT_NE(io.out, utf8);
            EXPECT_EQ(io.out.find('?'), std::string::npos);
            // CP932 has one wave dash, 0x8160, for 〜 (U+301C); it reads back as ～ (U+FF5E).
            std::string readBack = utf8;
            for (std::size_t at; (at = readBack.find("〜")) != std::string::npos;)
                readBack.replace(at, std::string_view("〜").size(), "～");
            EXPECT_EQ(fromCp932(io.out), readBack);

            args.back() = "--output-encoding=utf-8-bom";
            ASSERT_EQ(io.run(args), 0) << io.err;
            EXPECT_EQ(io.out, std::string(kUtf8Bom) + utf8);
        }
    }
    MemoryIo io;
    ASSERT_EQ(io.run({"cell", "--csv", "--output-encoding=sjis", "53394611"}), 0);
    EXPECT_EQ(io.out.substr(0, 7), "\x83\x52\x81\x5b\x83\x68,"); // コード,
}

// Codes are ASCII in both encodings; the byte order mark comes first, once, in a file and on
// standard output alike.
TEST(OutputEncoding, CodesOfTheGisCommands)
{
    const std::vector<std::string> commands[] = {
        {"cover", "--level=3", "--bbox=35.5,139.5,35.52,139.52"},
        {"parent", "53394611"},
        {"children", "--level=4", "53394611"},
        {"neighbours", "53394611"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        MemoryIo io;
        ASSERT_EQ(io.run(command), 0) << io.err;
        const std::string codes = io.out;
        ASSERT_FALSE(codes.empty());
        for (const std::string encoding : {"cp932", "utf-8"}) {
            std::vector<std::string> args = command;
            args.push_back("--output-encoding=" + encoding);
            ASSERT_EQ(io.run(args), 0) << io.err;
            EXPECT_EQ(io.out, codes);
        }
        std::vector<std::string> args = command;
        args.push_back("--output-encoding=utf-8-bom");
        ASSERT_EQ(io.run(args), 0) << io.err;
        EXPECT_EQ(io.out, std::string(kUtf8Bom) + codes);
        args.insert(args.end(), {"-o", "out.txt"});
        ASSERT_EQ(io.run(args), 0) << io.err;
        EXPECT_EQ(io.files["out.txt"], std::string(kUtf8Bom) + codes);
    }
}

// A character cut between two writes is encoded whole; one that the text ends inside becomes
// "?" when the output is made whole.
TEST(OutputEncoding, CharactersCutBetweenWrites)
{
    const std::string text = "人数,37°12'\n";
    const std::string sjis = "\x90\x6c\x90\x94,37\x81\x8b" "12'\n";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::string out;
        MemoryIo io;
        EncodingSink sink(io.standardOutput(), {Encoding::Cp932, false});
        sink.write(std::string_view(text).substr(0, cut));
        sink.write(std::string_view(text).substr(cut));
        sink.commit();
        EXPECT_EQ(io.out, sjis);
    }
    MemoryIo io;
    EncodingSink sink(io.standardOutput(), {Encoding::Cp932, false});
    sink.write("7\xE4\xBA"); // the first two bytes of 人
    EXPECT_EQ(io.out, "7");
    sink.commit();
    EXPECT_EQ(io.out, "7?");
}

// GeoJSON is UTF-8 without a byte order mark (RFC 7946) in every command: another encoding with it
// is a wrong command line, told before anything is read or written.
TEST(OutputEncoding, GeojsonRefusesAnyOtherEncoding)
{
    const std::vector<std::vector<std::string>> refused = {
        {"count", "--level=3", "-d", "--format=geojson", "--output-encoding=cp932", "p.csv"},
        {"count", "--output-encoding=utf-8-bom", "--level=3", "-d", "--format=geojson", "p.csv"},
        {"cell", "--format=geojson", "--output-encoding=sjis", "53394611"},
        {"cover", "--level=3", "--bbox=35.5,139.5,35.6,139.6", "--format=geojson", "--output-encoding=utf-8-bom"},
        {"neighbours", "--output-encoding=cp932", "--format=geojson", "53394611"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 2]);
        MemoryIo io;
        io.files["p.csv"] = "35.681236,139.767125\n";
        std::vector<std::string> a = args;
        a.insert(a.begin() + 1, "--lang=en");
        EXPECT_EQ(io.run(a), 2);
        EXPECT_EQ(io.out, "");
        EXPECT_NE(io.err.find("GeoJSON is always UTF-8 without a byte order mark (RFC 7946): --format=geojson cannot "
                              "go with --output-encoding="),
                  std::string::npos)
            << io.err;
    }
    MemoryIo io;
    EXPECT_EQ(io.run({"cell", "--lang=ja", "--format=geojson", "--output-encoding=cp932", "53394611"}), 2);
    EXPECT_NE(io.err.find("--format=geojson と --output-encoding=cp932 はともに指定できません"), std::string::npos)
        << io.err;
    EXPECT_EQ(io.run({"cell", "--format=geojson", "--output-encoding=UTF-8", "53394611"}), 0);
    EXPECT_EQ(io.run({"cell", "--output-encoding=latin1", "53394611"}), 2);
    EXPECT_NE(io.err.find("--output-encoding=latin1"), std::string::npos) << io.err;
}

} // namespace
} // namespace mesh::cli::test
