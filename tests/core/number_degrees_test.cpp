// The exact decimal degrees d + m/60 + s/360000: every result is checked to be the nearest double
// by exact integer comparisons with the midpoints to its neighbours.
#include "core/internal/engine_error.h"
#include "core/internal/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using mesh::Extended;
using mesh::degreesFromParts;
__extension__ typedef unsigned __int128 u128; // tests only: an independent 128-bit reference

Extended parse(const std::string& text) { return mesh::parseNumber(std::u16string(text.begin(), text.end()), u'.'); }

// The sign of a sum of terms +-c * m * 2^e, computed exactly in base 2^32.
class ExactSum {
public:
    void add(bool negative, std::uint32_t c, std::uint64_t m, std::int64_t e) {
        if (c != 0 && m != 0) {
            terms_.push_back({negative, u128{m} * c, e});
        }
    }
    void add(bool negative, std::uint32_t c, const Extended& x) { add(negative != x.negative, c, x.significand, x.exponent); }
    void add(bool negative, std::uint32_t c, double r) {
        const auto bits = std::bit_cast<std::uint64_t>(r);
        const auto biased = static_cast<std::int64_t>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        const bool sign = (bits >> 63) != 0;
        if (biased == 0) {
            add(negative != sign, c, fraction, -1074);
        } else {
            add(negative != sign, c, fraction | (std::uint64_t{1} << 52), biased - 1075);
        }
    }
    int sign() const {
        if (terms_.empty()) {
            return 0;
        }
        std::int64_t low = terms_[0].e;
        for (const Term& t : terms_) {
            low = std::min(low, t.e);
        }
        std::vector<std::uint32_t> pos;
        std::vector<std::uint32_t> neg;
        for (const Term& t : terms_) {
            addShifted(t.negative ? neg : pos, t.v, t.e - low);
        }
        trim(pos);
        trim(neg);
        if (pos.size() != neg.size()) {
            return pos.size() > neg.size() ? 1 : -1;
        }
        for (std::size_t i = pos.size(); i-- > 0;) {
            if (pos[i] != neg[i]) {
                return pos[i] > neg[i] ? 1 : -1;
            }
        }
        return 0;
    }

private:
    struct Term {
        bool negative;
        u128 v; // below 2^84
        std::int64_t e;
    };
    static void addShifted(std::vector<std::uint32_t>& acc, u128 v, std::int64_t shift) {
        const auto at = static_cast<std::size_t>(shift / 32);
        v <<= shift % 32; // below 2^116
        if (acc.size() < at + 5) {
            acc.resize(at + 5, 0);
        }
        std::uint64_t carry = 0;
        for (std::size_t i = at; i < acc.size() && (v != 0 || carry != 0); ++i) {
            const std::uint64_t t = std::uint64_t{acc[i]} + static_cast<std::uint32_t>(v) + carry;
            acc[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
            v >>= 32;
            if (i + 1 == acc.size() && (v != 0 || carry != 0)) {
                acc.push_back(0);
            }
        }
    }
    static void trim(std::vector<std::uint32_t>& a) {
        while (!a.empty() && a.back() == 0) {
            a.pop_back();
        }
    }
    std::vector<Term> terms_;
};

// True when r is the double nearest to (360000 d + 6000 m + s) / 360000, a tie going to the even
// significand: 2v is compared with prev + r and with r + next.
::testing::AssertionResult isNearest(double r, const Extended& d, const Extended& m, const Extended& s) {
    if (!std::isfinite(r)) {
        return ::testing::AssertionFailure() << "not finite: " << r;
    }
    const double prev = std::nextafter(r, -INFINITY);
    const double next = std::nextafter(r, INFINITY);
    const bool even = (std::bit_cast<std::uint64_t>(r) & 1) == 0;
    const auto twiceValueMinus = [&](double a, double b) {
        ExactSum sum;
        sum.add(false, 720000, d);
        sum.add(false, 12000, m);
        sum.add(false, 2, s);
        sum.add(true, 360000, a);
        sum.add(true, 360000, b);
        return sum.sign();
    };
    const int low = twiceValueMinus(prev, r);
    const int high = twiceValueMinus(r, next);
    if ((low > 0 || (low == 0 && even)) && (high < 0 || (high == 0 && even))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << std::hexfloat << r << " is not the nearest double (side " << low << ", "
                                         << high << ")";
}

struct Pieces {
    const char* d;
    const char* m;
    const char* s;
};

TEST(DegreesFromParts, WorkedExamplesAreTheNearestDoubles) {
    struct Case {
        Pieces p;
        double expected;
    };
    const Case cases[] = {
        {{"37", "12", "2552"}, 37.20708888888889},
        {{"139", "25", "5102"}, 139.4308388888889},
        {{"37", "01", "5250"}, 37.03125},           // exactly representable
        {{"153", "00", "1998"}, 153.00555},         // held as 153.005549999999999499...
        {{"35", "00", "0018"}, 35.00005},           // 35.0000500000000016...
        {{"35", "00", "0054"}, 35.00015},           // 35.0001499999999978...
        {{"00", "00", "0000"}, 0.0},
        {{"0", "0", "9e10"}, 250000.0},
        {{"-37", "-12", "-2552"}, -37.20708888888889},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.p.d) + " " + c.p.m + " " + c.p.s);
        const double r = degreesFromParts(parse(c.p.d), parse(c.p.m), parse(c.p.s));
        EXPECT_EQ(r, c.expected);
        EXPECT_TRUE(isNearest(r, parse(c.p.d), parse(c.p.m), parse(c.p.s)));
    }
}

TEST(DegreesFromParts, PiecesThatAreNotWholeNumbers) {
    const Pieces cases[] = {
        {".5", "0", "0"}, {"0", ".5", "0"}, {"0", "0", ".5"}, {"1e-9", "0", "0"}, {"0", "1e-9", "0"},
        {"0", "0", "1e-9"}, {"1e99", "1", "1"}, {"1", "1e99", "1"}, {"1", "1", "1e99"}, {"-1", "30", "0"},
        {"37.5", "0.5", "0.5"}, {"0.1", "0.1", "0.1"}, {"1e300", "-6e301", "0"}, {"1e-320", "0", "0"},
        {"0", "0", "1e-310"}, {"0", "1e-320", "1e-310"}, {"549755813888", "0", "0"}, // 2^39: beyond 2^53 hundredths
        {"1099511627775", "59", "5999"}, {"-1099511627776", "1", "1"}, {"3", "-2e-20", "7e-25"},
        {"1e300", "1e302", "1e304"}, {"-1e-300", "1e-302", "-1e-304"}, {"12", "34", "5678.9"},
    };
    for (const Pieces& p : cases) {
        SCOPED_TRACE(std::string(p.d) + " " + p.m + " " + p.s);
        EXPECT_TRUE(isNearest(degreesFromParts(parse(p.d), parse(p.m), parse(p.s)), parse(p.d), parse(p.m), parse(p.s)));
    }
}

TEST(DegreesFromParts, ResultsAtAndBeyondTheEndsOfTheDoubleRange) {
    struct Case {
        Pieces p;
        double expected;
    };
    const Case cases[] = {
        {{"2.5", "-150", "0"}, 0.0},   // exactly zero: +0
        {{"-2.5", "150", "0"}, 0.0},
        {{"-0", "-0", "-0"}, 0.0},
        {{"1e-400", "0", "0"}, 0.0},   // below half the smallest subnormal double
        {{"-1e-400", "0", "0"}, -0.0}, // a negative value rounds to -0
        {{"1e400", "0", "0"}, INFINITY},
        {{"-1e400", "0", "0"}, -INFINITY},
        {{"0", "0", "1e4000"}, INFINITY},
        {{"1.7976931348623157e308", "0", "0"}, 1.7976931348623157e308},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.p.d) + " " + c.p.m + " " + c.p.s);
        const double r = degreesFromParts(parse(c.p.d), parse(c.p.m), parse(c.p.s));
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected));
    }
    // Pieces whose exponents lie far outside the format are refused rather than expanded.
    EXPECT_THROW(degreesFromParts(Extended{false, 1, 2'000'000'000}, Extended{}, Extended{}), mesh::EngineError);
}

// Random pieces of every size, close enough in magnitude to cancel in part.
TEST(DegreesFromParts, RandomPiecesAreRoundedExactly) {
    std::mt19937_64 rng(11);
    const auto piece = [&](std::int32_t exponent) {
        Extended x;
        x.negative = rng() % 2 == 0;
        x.significand = rng() | (std::uint64_t{1} << 63);
        if (rng() % 4 == 0) {
            x.significand &= ~((std::uint64_t{1} << (rng() % 64)) - 1); // fewer significant bits
        }
        x.exponent = exponent;
        return x;
    };
    for (int i = 0; i < 20000; ++i) {
        const auto e = static_cast<std::int32_t>(rng() % 2000) - 1100;
        // m/60 and s/360000 are near d when m's exponent is about 6 and s's about 18 above d's.
        const Extended d = piece(e);
        const Extended m = piece(e + 6 + static_cast<std::int32_t>(rng() % 5) - 2);
        const Extended s = piece(e + 18 + static_cast<std::int32_t>(rng() % 5) - 2);
        const Extended zero{};
        const Extended pick[3] = {rng() % 5 ? d : zero, rng() % 5 ? m : zero, rng() % 5 ? s : zero};
        SCOPED_TRACE(i);
        ASSERT_TRUE(isNearest(degreesFromParts(pick[0], pick[1], pick[2]), pick[0], pick[1], pick[2]));
    }
}

std::string zeroPadded(int value, int width) {
    std::string t = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - t.size(), '0') + t;
}

// Every mesh boundary in the country's range, as the position texts give it: whole degrees,
// minutes and hundredths of seconds.
TEST(DegreesFromParts, EveryCellBoundaryIsTheNearestDouble) {
    struct Grid {
        const char* name;
        int fromDegree;
        int toDegree;
        int step; // hundredths of a second between boundaries
        int degreeWidth;
    };
    const Grid grids[] = {
        {"latitude 7.5 seconds", 20, 46, 750, 2},
        {"longitude 11.25 seconds", 122, 154, 1125, 3},
    };
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.name);
        int checked = 0;
        for (int n = g.fromDegree * 360000; n <= g.toDegree * 360000; n += g.step) {
            const Extended d = parse(zeroPadded(n / 360000, g.degreeWidth));
            const Extended m = parse(zeroPadded(n % 360000 / 6000, 2));
            const Extended s = parse(zeroPadded(n % 6000, 4));
            ASSERT_TRUE(isNearest(degreesFromParts(d, m, s), d, m, s)) << n << " hundredths of a second";
            ++checked;
        }
        EXPECT_EQ(checked, (g.toDegree - g.fromDegree) * 360000 / g.step + 1);
    }
}

// The latitude digits of a position, with every product rounded to a double before trunc.
std::array<int, 4> latitudeDigits(double degrees) {
    double v = degrees * 1.5;
    const int first = static_cast<int>(std::trunc(v));
    v = (v - std::trunc(v)) * 8;
    const int second = static_cast<int>(std::trunc(v));
    v = (v - std::trunc(v)) * 10;
    const int third = static_cast<int>(std::trunc(v));
    v = (v - std::trunc(v)) * 4;
    return {first, second, third, static_cast<int>(std::trunc(v))};
}

TEST(DegreesFromParts, BoundaryPositionsFallIntoTheirCells) {
    struct Case {
        int d, m, s;
        std::array<int, 4> digits;
    };
    const Case cases[] = {
        {36, 0, 0, {54, 0, 0, 0}},
        {35, 1, 0, {52, 4, 1, 3}},  // just below the 35 01' line: the cells south of it
        {35, 2, 750, {52, 4, 4, 1}},
        {35, 0, 750, {52, 4, 0, 0}},
        {37, 12, 2552, {55, 6, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + " " + std::to_string(c.m) + " " + std::to_string(c.s));
        const double degrees = degreesFromParts(parse(std::to_string(c.d)), parse(std::to_string(c.m)),
                                                parse(std::to_string(c.s)));
        EXPECT_EQ(latitudeDigits(degrees), c.digits);
    }
    // Why the sum is exact rather than added term by term: 35 02' 07.50" summed left to right in
    // doubles lies below the quarter boundary and gives the last digit 0 instead of 1.
    const double naive = 35.0 + 2.0 / 60.0 + 750.0 / 360000.0;
    EXPECT_EQ(latitudeDigits(naive)[3], 0);
}

} // namespace
