// Encodings: Shift_JIS (CP932) in blocks cut anywhere, characters it lacks, bytes that are no
// characters, and telling UTF-8 from Shift_JIS.
#include "cli/text_codec.h"

#include <gtest/gtest.h>

namespace mesh::cli {
namespace {

// "37°12'25.52" 不正データです ｰ" in CP932: ° is 81 8B, ｰ the one-byte B0.
const std::string kCp932 = "37\x81\x8B" "12'25.52\" \x95\x73\x90\xB3\x83\x66\x81\x5B\x83\x5E\x82\xC5\x82\xB7 \xB0";
// The same text as kCp932 in UTF-8. The tests convert in both directions between the two, so they
// must be changed together.
const std::string kUtf8 = "37°12'25.52\" 不正データです ｰ";

TEST(TextCodec, Cp932BothWaysWhereverTheInputIsCut)
{
    // Blocks of one byte split every two-byte character, such as 81 | 8B, so the decoder has to
    // keep a lead byte until the next call. The last size passes the whole text at once.
    for (std::size_t chunk = 1; chunk <= kCp932.size(); ++chunk) {
        SCOPED_TRACE(chunk);
        const auto decoder = Decoder::make(Encoding::Cp932);
        std::string out;
        for (std::size_t at = 0; at < kCp932.size(); at += chunk)
            decoder->decode(std::string_view(kCp932).substr(at, chunk), false, out);
        // An empty last call marks the end of the input; the blocks before it were all passed as
        // unfinished.
        decoder->decode({}, true, out);
        EXPECT_EQ(out, kUtf8);
    }
    std::string back;
    Encoder::make(Encoding::Cp932)->encode(kUtf8, back);
    EXPECT_EQ(back, kCp932);
}

TEST(TextCodec, WhatCannotBeConverted)
{
    struct Case { const char* name; std::string from; std::string to; };
    // EF BF BD is U+FFFD. In the last row only the lead byte is replaced and the line feed after
    // it survives, so a damaged character does not swallow a line end.
    const Case decoding[] = {
        {"a lead byte at the very end", "a\x82", "a\xEF\xBF\xBD"},
        {"a byte that starts nothing", "a\xA0" "b", "a\xEF\xBF\xBD" "b"},
        {"a lead byte without its trail", "\x82\x0A", "\xEF\xBF\xBD\n"},
    };
    for (const Case& c : decoding) {
        SCOPED_TRACE(c.name);
        std::string out;
        Decoder::make(Encoding::Cp932)->decode(c.from, true, out);
        EXPECT_EQ(out, c.to);
    }
    // A character that CP932 lacks costs one question mark however many bytes it has, while bytes
    // that form no character cost one each: E4 B8 gives two.
    const Case encoding[] = {
        {"a character CP932 lacks", "a😀b", "a?b"},
        {"a byte that is no UTF-8", "a\xFF" "b", "a?b"},
        {"a cut sequence", "a\xE4\xB8", "a??"},
        {"Korean", "한", "?"},
    };
    for (const Case& c : encoding) {
        SCOPED_TRACE(c.name);
        std::string out;
        Encoder::make(Encoding::Cp932)->encode(c.from, out);
        EXPECT_EQ(out, c.to);
    }
}

TEST(TextCodec, Utf8PassesThrough)
{
    std::string out;
    // FF cannot occur in UTF-8, yet it comes out unchanged: this decoder copies and does not
    // repair.
    Decoder::make(Encoding::Utf8)->decode("a\xFF°", true, out);
    EXPECT_EQ(out, "a\xFF°");
    // Emptied so that the next comparison sees the encoder's output alone.
    out.clear();
    Encoder::make(Encoding::Utf8)->encode("°", out);
    EXPECT_EQ(out, "°");
}

TEST(TextCodec, TellsUtf8FromShiftJis)
{
    struct Case { const char* name; std::string sample; bool utf8; };
    // The cut sample ends in C2, the first byte of °, and still counts as UTF-8, since a sample
    // may stop anywhere. ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000.
    const Case cases[] = {
        {"ASCII", "35.5,139.5\n", true},
        {"UTF-8 Japanese", kUtf8, true},
        {"CP932 Japanese", kCp932, false},
        {"UTF-8 cut inside a character", kUtf8.substr(0, 3), true},
        {"overlong form", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksLikeUtf8(c.sample), c.utf8);
    }
}

TEST(TextCodec, EncodingNames)
{
    for (const char* name : {"utf-8", "UTF-8", "utf8"})
        EXPECT_EQ(encodingNamed(name), Encoding::Utf8) << name;
    for (const char* name : {"cp932", "CP932", "shift_jis", "Shift-JIS", "sjis", "ms932", "Windows-31J"})
        EXPECT_EQ(encodingNamed(name), Encoding::Cp932) << name;
    // Unknown names, the empty one included, give no value rather than a default encoding.
    for (const char* name : {"", "latin1", "euc-jp", "utf-16"})
        EXPECT_EQ(encodingNamed(name), std::nullopt) << name;
}

} // namespace
} // namespace mesh::cli
