// Edge rules of the text operations that the calculation and the imports rely on.
#include "core/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace mesh {
namespace {

TEST(Text, CopyEdgeRules)
{
    // Positions count from 1. A start below 1 is taken as 1 without shortening the count, so start
    // -5 with count 2 still gives "ab". The LLONG rows need an end worked out without a plain
    // start + count, which would overflow a signed 64-bit integer.
    struct Case { std::int64_t start, count; const char16_t* want; };
    const Case cases[] = {
        {1, 2, u"ab"}, {2, 2, u"bc"}, {3, 9, u"c"}, {0, 2, u"ab"}, {-5, 2, u"ab"},
        {4, 1, u""}, {99, 1, u""}, {1, 0, u""}, {1, -1, u""}, {1, LLONG_MAX, u"abc"},
        {LLONG_MIN, 1, u"a"}, {LLONG_MAX, LLONG_MAX, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
        EXPECT_EQ(copy(u"abc", c.start, c.count), c.want);
    }
    EXPECT_EQ(copy(u"", 1, 1), u"");
}

// The result counts UTF-16 units from 1, which leaves 0 free to mean not found; an empty search
// text gives 0 as well.
TEST(Text, PosFindsFirstOccurrenceOneBased)
{
    EXPECT_EQ(pos(u"度", u"37度12分25度"), 3);
    EXPECT_EQ(pos(u"住所:", u"x住所:y住所:"), 2);
    EXPECT_EQ(pos(u"a", u"bcd"), 0);
    EXPECT_EQ(pos(u"", u"abc"), 0);
    EXPECT_EQ(pos(u"a", u""), 0);
    EXPECT_EQ(pos(u"A", u"abc"), 0);      // no case folding
    EXPECT_EQ(pos(u"1", u"１1"), 2);       // no width folding
}

TEST(Text, ReplaceAllIsLeftToRightAndNonOverlapping)
{
    // The first two letters are taken as one match and the search goes on behind them, where a
    // single a is left: "ba", not "ab".
    EXPECT_EQ(replaceAll(u"aaa", u"aa", u"b"), u"ba");
    EXPECT_EQ(replaceAll(u"37°12°", u"°", u"."), u"37.12.");
    EXPECT_EQ(replaceAll(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(replaceAll(u"a.b.c", u".", u""), u"abc");
    EXPECT_EQ(replaceAll(u"aa", u"a", u"aa"), u"aaaa"); // replacements are not searched again
}

TEST(Text, TrimRemovesControlsAndSpacesButKeepsIdeographicSpace)
{
    EXPECT_EQ(trim(u" \t\r\n 37 12 \x01"), u"37 12");
    EXPECT_EQ(trim(u"\u3000x\u3000"), u"\u3000x\u3000");
    // The explicit length 3 keeps the NULs in the input; made from the bare literal, the string
    // would end at the first one and be empty.
    EXPECT_EQ(trim(std::u16string(u"\0x\0", 3)), u"x");
    EXPECT_EQ(trim(u"   "), u"");
    EXPECT_EQ(trim(u"\x21"), u"\x21");
}

TEST(Text, IntToText)
{
    EXPECT_EQ(intToText(0), u"0");
    EXPECT_EQ(intToText(-1), u"-1");
    EXPECT_EQ(intToText(1137), u"1137");
    EXPECT_EQ(intToText(-100), u"-100");
    // LLONG_MIN has no positive counterpart in 64 bits, so its digits cannot come from simply
    // negating it.
    EXPECT_EQ(intToText(LLONG_MIN), u"-9223372036854775808");
    EXPECT_EQ(intToText(LLONG_MAX), u"9223372036854775807");
    // The byte texts are the same texts, appended to what is there.
    for (const std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1137}, std::int64_t{LLONG_MIN},
                                 std::int64_t{LLONG_MAX}}) {
        std::string out = "x";
        appendInt(out, v);
        EXPECT_EQ(out, "x" + toUtf8(intToText(v)));
    }
    std::string top;
    // This value is above the signed range; passed through std::int64_t it would come out as -1.
    appendInt(top, std::uint64_t{ULLONG_MAX});
    EXPECT_EQ(top, "18446744073709551615");
}

TEST(Text, ReadWholeTakesDigitsAloneUpToItsWidth)
{
    struct Case {
        std::string_view text;
        std::size_t maxDigits;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"0", 9, 0},          {"007", 9, 7},      {"123456789", 9, 123456789}, {"1234567890", 9, std::nullopt},
        {"", 9, std::nullopt}, {"+1", 9, std::nullopt}, {"-1", 9, std::nullopt}, {" 1", 9, std::nullopt},
        {"1 ", 9, std::nullopt}, {"1e3", 9, std::nullopt}, {"１", 9, std::nullopt},
        // 19 digits at most whatever is asked: 10^19 - 1 fits in 64 bits, 20 digits may not.
        {"9999999999999999999", 30, 9999999999999999999u}, {"18446744073709551615", 30, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readWhole(c.text, c.maxDigits), c.value) << c.text;
}

TEST(Text, Utf8RoundTripAndBadInput)
{
    const std::u16string s = u"住所:\U0001F5FE 37°";
    EXPECT_EQ(fromUtf8(toUtf8(s)), s);
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    // Each byte that belongs to no valid character becomes its own U+FFFD, so here the marks are
    // as many as the bad bytes.
    EXPECT_EQ(fromUtf8("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong NUL
    EXPECT_EQ(fromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
    EXPECT_EQ(fromUtf8("a\xE3\x81"), u"a\uFFFD\uFFFD"); // cut short
}

// The writer and the reader are one codec: every code point written is read back whole, and the
// reader's lengths tell a character, no character and a cut-off one apart.
TEST(Text, Utf8EveryCodePointAndTheEdgesOfTheReader)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::u16string unit;
        // A surrogate pair carries the code point less 0x10000 in two halves of 10 bits: U+1F5FE
        // leaves 0xF5FE, which splits into 0x3D and 0x1FE and gives D83D DDFE.
        if (c >= 0x10000)
            unit = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                    static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        else
            unit = {static_cast<char16_t>(c)};
        char bytes[4];
        std::size_t i = 0;
        const std::size_t written = static_cast<std::size_t>(writeUtf8(bytes, unit, i) - bytes);
        const auto point = static_cast<std::uint32_t>(c);
        // The writer must move i past both units of a pair. ASSERT ends the loop at the first
        // failure, which would otherwise be repeated for up to a million code points.
        ASSERT_EQ(i, unit.size()) << std::hex << point;
        const Utf8Character back = readUtf8(std::string_view(bytes, written), 0);
        ASSERT_EQ(back.length, written) << std::hex << point;
        ASSERT_EQ(static_cast<std::uint32_t>(back.value), point);
        if (written > 1) { // the same bytes cut short
            ASSERT_EQ(readUtf8(std::string_view(bytes, written - 1), 0).length, std::string_view::npos)
                << std::hex << point;
        }
    }
    // Length 0 means that the bytes can be no character, npos that they could still become one
    // with more bytes. The rows stand on both sides of the limits: C2 80 is the first two-byte
    // character (U+0080), F4 8F BF BF the last of all (U+10FFFF). E3 41 81 is 0 and not npos,
    // because its second byte already rules a character out.
    const struct {
        std::string_view bytes;
        std::size_t length;
    } cases[] = {
        {"\x80", 0},             {"\xC1\xBF", 0},          {"\xC2\x80", 2},         {"\xE0\x9F\xBF", 0},
        {"\xE0\xA0\x80", 3},     {"\xED\x9F\xBF", 3},     {"\xED\xA0\x80", 0},     {"\xF0\x8F\xBF\xBF", 0},
        {"\xF4\x8F\xBF\xBF", 4}, {"\xF4\x90\x80\x80", 0}, {"\xF5\x80\x80\x80", 0}, {"\xE3\x41\x81", 0},
        {"\xE3\x81", std::string_view::npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readUtf8(c.bytes, 0).length, c.length) << testing::PrintToString(std::string(c.bytes));
}

} // namespace
} // namespace mesh
