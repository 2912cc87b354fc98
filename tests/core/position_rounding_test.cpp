// Decimal degrees read by the coordinate reader: exact cell counts on and next to edges, and the
// double nearest the exact value, ties and texts of fifty decimals included.
#include "core/position_text.h"

#include "core/internal/number.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

namespace mesh {
namespace {

TEST(PositionRounding, CellCountsAreExactOnAndNextToEdges)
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
        const position::AngleRead d = position::readAngle(std::string_view(c.text));
        ASSERT_EQ(d.fault.fault, Fault::None);
        EXPECT_EQ(position::floorTimes(d.angle, c.factor).toInt64(), c.floor);
    }
}

TEST(PositionRounding, NearestDoubleOfKnownTexts)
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
        const position::AngleRead d = position::readAngle(std::string_view(c.text));
        ASSERT_EQ(d.fault.fault, Fault::None);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(position::nearestDegrees(d.angle)), std::bit_cast<std::uint64_t>(c.value));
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

TEST(PositionRounding, LongTextsRoundExactlyIncludingTies)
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
            const position::AngleRead d = position::readAngle(std::string_view(text));
            EXPECT_EQ(d.fault.fault, Fault::None) << text;
            return position::nearestDegrees(d.angle);
        };
        const std::string exact = exactDecimal(m, e);
        const std::string midpoint = exactDecimal(2 * m + 1, e - 1);
        ASSERT_EQ(value(exact), std::ldexp(static_cast<double>(m), e)) << exact;
        ASSERT_EQ(value(midpoint), std::ldexp(static_cast<double>(m % 2 == 0 ? m : m + 1), e)) << midpoint;
        ASSERT_EQ(value(midpoint + "0000000001"), std::ldexp(static_cast<double>(m + 1), e)) << midpoint;
    }
}

TEST(PositionRounding, NearestDoubleAgreesWithTheEngineOnWholeHundredths)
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
        const position::AngleRead d = position::readAngle(std::string_view(text));
        ASSERT_EQ(d.fault.fault, Fault::None);
        const double engine = degreesFromParts(piece(h / 360000), piece(h % 360000 / 6000), piece(h % 6000));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(position::nearestDegrees(d.angle)), std::bit_cast<std::uint64_t>(engine));
        ASSERT_EQ(position::floorTimes(d.angle, 360000).toInt64(), h);
    }
}

} // namespace
} // namespace mesh
