// Decimal degrees read exactly: accepted and rejected texts, exact cell counts, nearest doubles.
#include "decimal_degrees.h"

#include "number.h"
#include "text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

namespace mesh::cli {
namespace {

TEST(DecimalDegrees, AcceptedAndRejectedTexts)
{
    struct Case { const char* text; bool ok; std::int64_t whole; const char* fraction; };
    const Case cases[] = {
        {"35.681236", true, 35, "681236"},
        {"  35.6812360 \t", true, 35, "681236"},
        {"+35.5", true, 35, "5"},
        {"035", true, 35, ""},
        {"35.", true, 35, ""},
        {".5", true, 0, "5"},
        {"0", true, 0, ""},
        {"89.999999999999999999999", true, 89, "999999999999999999999"},
        {"90", false, 0, ""},          // a latitude limit of 90 degrees
        {"-35.5", false, 0, ""},
        {"35,5", false, 0, ""},
        {"3.5e1", false, 0, ""},
        {"35.5N", false, 0, ""},
        {"35°", false, 0, ""},
        {"35. 5", false, 0, ""},
        {".", false, 0, ""},
        {"", false, 0, ""},
        {"+", false, 0, ""},
        {"３５", false, 0, ""},        // fullwidth digits
        {"00000000000000000000035.25", true, 35, "25"},
        {"99999999999999999999999", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = readDecimalDegrees(fromUtf8(c.text), 90);
        ASSERT_EQ(d.has_value(), c.ok);
        if (d) {
            EXPECT_EQ(d->whole, c.whole);
            EXPECT_EQ(d->fraction, c.fraction);
        }
    }
}

TEST(DecimalDegrees, CellCountsAreExactOnAndNextToEdges)
{
    struct Case { const char* text; std::int64_t factor; std::int64_t floor; };
    const Case cases[] = {
        {"35.0125", 480, 16806},          // 35° 0′ 45″: a row edge exactly (16806 × 7.5″)
        {"35.01249999999999999999", 480, 16805},
        {"139.003125", 320, 44481},       // 11.25″ east of 139°: a column edge
        {"139.0031249", 320, 44480},
        {"35.681236", 360000, 12845244},  // 35°40'52.4496" cut to hundredths
        {"0.0000027777", 360000, 0},
        {"0.0000027778", 360000, 1},
        {"179.99999999999999999999999999999999", 320, 57599},
        {"12.5", 4, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = readDecimalDegrees(fromUtf8(c.text), 180);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->floorTimes(c.factor), c.floor);
    }
}

TEST(DecimalDegrees, NearestDoubleOfKnownTexts)
{
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"0.1", 0x1.999999999999ap-4},
        {"35.681236", 0x1.1d732bdc26dcep+5},
        {"139.767125", 0x1.1788c49ba5e35p+7},
        {"36", 36.0},
        // Exactly halfway between two doubles: the even neighbour; anything past it: up.
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p+0},
        {"1.0000000000000001110223024625156540423631668090820312499999999999999999999999999", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = readDecimalDegrees(fromUtf8(c.text), 180);
        ASSERT_TRUE(d);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(d->nearestDouble()), std::bit_cast<std::uint64_t>(c.value));
    }
}

// The exact decimal text of m × 2^e (e < 0): m × 5^-e, with the point -e places from the right.
std::string exactDecimal(std::uint64_t m, int e)
{
    std::vector<int> digits; // least significant first
    for (; m != 0; m /= 10)
        digits.push_back(static_cast<int>(m % 10));
    for (int k = 0; k < -e; ++k) {
        int carry = 0;
        for (int& d : digits) {
            const int v = d * 5 + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry != 0; carry /= 10)
            digits.push_back(carry % 10);
    }
    while (digits.size() <= static_cast<std::size_t>(-e))
        digits.push_back(0);
    std::string text;
    for (std::size_t i = digits.size(); i-- > 0;) {
        text += static_cast<char>('0' + digits[i]);
        if (i == static_cast<std::size_t>(-e))
            text += '.';
    }
    return text;
}

TEST(DecimalDegrees, LongTextsRoundExactlyIncludingTies)
{
    // Doubles from 1 to 256 written out exactly (some fifty decimals), the midpoints to their
    // neighbours (a tie goes to the even one), and the midpoints with a last digit more (up).
    std::mt19937_64 random(13);
    std::uniform_int_distribution<std::uint64_t> significand(std::uint64_t{1} << 52, (std::uint64_t{1} << 53) - 2);
    std::uniform_int_distribution<int> exponent(-52, -45);
    for (int n = 0; n < 3000; ++n) {
        const std::uint64_t m = significand(random);
        const int e = exponent(random);
        const auto value = [&](const std::string& text) {
            const auto d = readDecimalDegrees(fromUtf8(text), 256);
            EXPECT_TRUE(d) << text;
            return d ? d->nearestDouble() : 0.0;
        };
        const std::string exact = exactDecimal(m, e);
        const std::string midpoint = exactDecimal(2 * m + 1, e - 1);
        ASSERT_EQ(value(exact), std::ldexp(static_cast<double>(m), e)) << exact;
        ASSERT_EQ(value(midpoint), std::ldexp(static_cast<double>(m % 2 == 0 ? m : m + 1), e)) << midpoint;
        ASSERT_EQ(value(midpoint + "0000000001"), std::ldexp(static_cast<double>(m + 1), e)) << midpoint;
    }
}

TEST(DecimalDegrees, NearestDoubleAgreesWithTheEngineOnWholeHundredths)
{
    // A whole number of hundredths of a second that is a multiple of 9 has a finite decimal
    // (360000 = 2^7 · 3^2 · 5^4); its text must give the same double as the engine's exact degrees.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> ninths(0, 180 * 360000 / 9 - 1);
    const auto piece = [](std::int64_t v) { return parseNumber(intToText(v), u'.'); };
    for (int n = 0; n < 20000; ++n) {
        const std::int64_t h = ninths(random) * 9;
        // h / 360000 = (h / 9) / 40000 = (h / 9) × 25 / 10^6: six decimals say it exactly.
        const std::int64_t micro = h / 9 * 25;
        const std::string fraction = toUtf8(intToText(micro % 1000000));
        const std::string text =
            toUtf8(intToText(micro / 1000000)) + "." + std::string(6 - fraction.size(), '0') + fraction;
        SCOPED_TRACE(text);
        const auto d = readDecimalDegrees(fromUtf8(text), 180);
        ASSERT_TRUE(d);
        const double engine = degreesFromParts(piece(h / 360000), piece(h % 360000 / 6000), piece(h % 6000));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(d->nearestDouble()), std::bit_cast<std::uint64_t>(engine));
        ASSERT_EQ(d->floorTimes(360000), h);
    }
}

} // namespace
} // namespace mesh::cli
