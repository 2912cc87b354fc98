// The four-decimal fixed-point text: worked positions, the ends of the double range, and a
// comparison with the same digit procedure run on hardware 80-bit arithmetic; the 64-bit integer
// route of its decimal image at the roundings' edges and against the big-integer route.
#include "core/internal/number.h"
#include "core/position_model.h"
#include "core/internal/number_format_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using mesh::fourDecimals;

std::string ascii(const std::u16string& s) { return {s.begin(), s.end()}; }

double degrees(const char* d, const char* m, const char* s) {
    const auto p = [](const char* t) {
        const std::string a(t);
        return mesh::parseNumber(std::u16string(a.begin(), a.end()), u'.');
    };
    return mesh::degreesFromParts(p(d), p(m), p(s));
}

struct Case {
    const char* name;
    double x;
    char16_t separator;
    const char* expected;
};

TEST(FourDecimals, WorkedPositions) {
    const Case cases[] = {
        {"37.20708888888889", 37.20708888888889, u'.', "37.2071"},
        {"139.4308388888889", 139.4308388888889, u'.', "139.4308"},
        {"37 12 25.52", degrees("37", "12", "2552"), u'.', "37.2071"},
        {"139 25 51.02", degrees("139", "25", "5102"), u'.', "139.4308"},
        // Exactly 37.03125: a half rounds away from zero.
        {"37 01 52.50", degrees("37", "01", "5250"), u'.', "37.0313"},
        // 153.005549999999999499...: the 18-digit image is lifted onto the half and rounds up.
        {"153 00 19.98", degrees("153", "00", "1998"), u'.', "153.0056"},
        // 35.0000500000000016...: above the half.
        {"35 00 00.18", degrees("35", "00", "0018"), u'.', "35.0001"},
        // 35.0001499999999978...: below the half.
        {"35 00 00.54", degrees("35", "00", "0054"), u'.', "35.0001"},
        {"00 05 00", degrees("00", "05", "0000"), u'.', "0.0833"},
        {"00 00 00.18", degrees("00", "00", "0018"), u'.', "0.0001"},
        {"above 10000", degrees("0", "0", "9e10"), u'.', "250000.0000"},
        {"negative", -37.20708888888889, u'.', "-37.2071"},
        {"negative half", -37.03125, u'.', "-37.0313"},
        {"negative rounding to zero", -0.00001, u'.', "0.0000"},
        {"negative rounding to one unit", -0.00005, u'.', "-0.0001"},
        {"zero", 0.0, u'.', "0.0000"},
        {"negative zero", -0.0, u'.', "0.0000"},
        {"decimal comma", 37.20708888888889, u',', "37,2071"},
        {"decimal comma longitude", 139.4308388888889, u',', "139,4308"},
        {"decimal comma below one", -0.5, u',', "-0,5000"},
        {"decimal comma zero", 0.0, u',', "0,0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ascii(fourDecimals(c.x, c.separator)), c.expected);
    }
}

// Expected texts worked out with exact rational arithmetic, one line of reason each.
// The appending form adds the same text after what is there and keeps it, on every path: the
// zero text, a tiny negative value that keeps no sign, an everyday value and one beyond 10^14.
TEST(FourDecimals, AppendedAfterWhatIsThere) {
    const double values[] = {0.0, -0.00001, 35.68124, -139.76712, 1e300};
    for (const double x : values) {
        SCOPED_TRACE(x);
        for (const char16_t separator : {u'.', u','}) {
            std::u16string text = u"already here,";
            mesh::appendFourDecimals(text, x, separator);
            EXPECT_EQ(ascii(text), "already here," + ascii(fourDecimals(x, separator)));
        }
    }
}

TEST(FourDecimals, DigitEstimateCarriesAndTheEndsOfTheRange) {
    const Case cases[] = {
        // Powers of ten: the digit estimate k is one short and step 3 divides by ten.
        {"1", 1.0, u'.', "1.0000"},
        {"10", 10.0, u'.', "10.0000"},
        {"1000", 1000.0, u'.', "1000.0000"},
        {"1e17", 1e17, u'.', "100000000000000000.0000"},
        {"1e19", 1e19, u'.', "10000000000000000000.0000"},
        {"1e22", 1e22, u'.', "10000000000000000000000.0000"},
        // Past 18 digits the image's digits are followed by zeros.
        {"1.2345678901234567e19", 12345678901234567890.0, u'.', "12345678901234567200.0000"},
        {"999999999999999.9", 999999999999999.9, u'.', "999999999999999.8750"},
        // The carry runs through every kept digit.
        {"9999.99996", 9999.99996, u'.', "10000.0000"},
        {"0.99995", 0.99995, u'.', "1.0000"},
        {"9999.99995", 9999.99995, u'.', "9999.9999"}, // the double lies below the half
        {"0.00015", 0.00015, u'.', "0.0001"},           // 1.49999999999999993e-4
        // No digit is kept (k + 4 = 0): the first digit alone decides.
        {"0.00005", 0.00005, u'.', "0.0001"},
        {"below 0.00005", std::nextafter(0.00005, 0.0), u'.', "0.0000"},
        {"1e-5", 1e-5, u'.', "0.0000"},
        {"smallest normal", DBL_MIN, u'.', "0.0000"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), u'.', "0.0000"},
        {"negative smallest subnormal", -std::numeric_limits<double>::denorm_min(), u'.', "0.0000"},
        // Not finite: never passed in; defined as the zero text.
        {"infinity", INFINITY, u'.', "0.0000"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), u'.', "0.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ascii(fourDecimals(c.x, c.separator)), c.expected);
    }
    // The largest doubles have 309 integer digits: 18 from the image, the rest zeros.
    // DBL_MAX * 10^-290 = 1797693134862315708.1..., over 10^18, so step 3 keeps 179769313486231571.
    const std::string zeros(291, '0');
    EXPECT_EQ(ascii(fourDecimals(DBL_MAX, u'.')), "179769313486231571" + zeros + ".0000");
    EXPECT_EQ(ascii(fourDecimals(-DBL_MAX, u',')), "-179769313486231571" + zeros + ",0000");
    // 1e308 is held as 1.00000000000000001098...e308.
    EXPECT_EQ(ascii(fourDecimals(1e308, u'.')), "100000000000000001" + zeros + ".0000");
}

#if LDBL_MANT_DIG == 64
// The digit procedure itself, on the hardware's 80-bit format: every product and quotient is one
// correctly rounded operation there, and rintl rounds half to even.
std::string hardwareFourDecimals(double x) {
    if (x == 0) {
        return "0.0000";
    }
    int e2 = 0;
    std::frexp(x, &e2); // |x| in [2^(e2-1), 2^e2)
    const long e = e2 - 1;
    long k = static_cast<long>(std::floor(static_cast<double>(e * 19728) / 65536.0)) + 1;
    const long n = 18 - k;
    long double power = 1;
    for (long i = 0; i < std::labs(n); ++i) {
        power *= 10; // exact while n <= 27
    }
    long double y = n >= 0 ? std::rint(std::fabs(static_cast<long double>(x)) * power)
                           : std::rint(std::fabs(static_cast<long double>(x)) / power);
    if (y >= 1e18L) {
        y = std::rint(y / 10.0L);
        ++k;
    }
    char image[32];
    std::snprintf(image, sizeof image, "%018" PRIu64, static_cast<std::uint64_t>(y));
    const long kept = k + 4;
    if (kept < 0) {
        return "0.0000";
    }
    std::string digits;
    if (kept <= 18) {
        std::uint64_t v = kept == 0 ? 0 : std::stoull(std::string(image, static_cast<std::size_t>(kept)));
        if (kept < 18 && image[kept] >= '5') {
            ++v;
        }
        digits = std::to_string(v);
    } else {
        digits = std::string(image) + std::string(static_cast<std::size_t>(kept - 18), '0');
    }
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty()) {
        return "0.0000";
    }
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    std::string text = x < 0 ? "-" : "";
    text.append(digits, 0, digits.size() - 4).append(".").append(digits, digits.size() - 4);
    return text;
}
#endif

TEST(FourDecimals, AgreesWithHardwareExtendedArithmetic) {
#if LDBL_MANT_DIG != 64
    GTEST_SKIP() << "long double is not the 64-bit-significand format here";
#else
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> uniform(-10000.0, 10000.0);
    const auto check = [](double x) {
        const std::string got = ascii(fourDecimals(x, u'.'));
        const std::string expected = hardwareFourDecimals(x);
        if (got != expected) {
            ADD_FAILURE() << std::hexfloat << x << std::defaultfloat << " (" << x << "): " << got << " expected "
                          << expected;
            return false;
        }
        return true;
    };
    int failures = 0;
    // Uniform positions.
    for (int i = 0; i < 400'000 && failures < 10; ++i) {
        failures += check(uniform(rng)) ? 0 : 1;
    }
    // Doubles next to the halves x.xxxx5 where the rounding decides.
    for (int i = 0; i < 400'000 && failures < 10; ++i) {
        const double half = (static_cast<double>(rng() % 100'000'000) + 0.5) / 10000.0;
        double x = half;
        const int steps = static_cast<int>(rng() % 7) - 3;
        for (int s = 0; s < std::abs(steps); ++s) {
            x = std::nextafter(x, steps > 0 ? INFINITY : 0.0);
        }
        failures += check(rng() % 2 ? x : -x) ? 0 : 1;
    }
    // Random bit patterns whose decimal scale 10^(18-k) stays exact in the 80-bit format
    // (|x| from 2^-33 to 2^150, k from -9 to 45), small values and large ones alike.
    for (int i = 0; i < 300'000 && failures < 10; ++i) {
        const std::uint64_t exponent = 1023 - 33 + rng() % 183; // 2^-33 .. 2^150
        const std::uint64_t bits = (rng() & 0x800F'FFFF'FFFF'FFFF) | (exponent << 52);
        failures += check(std::bit_cast<double>(bits)) ? 0 : 1;
    }
    EXPECT_EQ(failures, 0);
#endif
}

using mesh::detail::DecimalImage;
using mesh::detail::Uint128;

// Expected products worked out with exact integer arithmetic: the carries between the 32-bit
// partial products are where a hand-made wide multiply goes wrong.
TEST(FourDecimalsWideProduct, WorkedProducts) {
    struct Product {
        std::uint64_t a;
        std::uint64_t b;
        Uint128 expected;
    };
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    const Product cases[] = {
        {0, 0, {0, 0}},
        {1, kMax, {0, kMax}},
        {kMax, kMax, {0xFFFF'FFFF'FFFF'FFFE, 1}},
        {0x1'0000'0000, 0x1'0000'0000, {1, 0}},
        {0xFFFF'FFFF, 0xFFFF'FFFF, {0, 0xFFFF'FFFE'0000'0001}},
        {0x8000'0000'0000'0000, 2, {1, 0}},
        {0x8000'0000'0000'0000, 0x8000'0000'0000'0000, {0x4000'0000'0000'0000, 0}},
        {0xFFFF'FFFF'0000'0000, 0xFFFF'FFFF, {0xFFFF'FFFE, 0x1'0000'0000}},
        {0xFFFF'FFFF, 0xFFFF'FFFF'0000'0000, {0xFFFF'FFFE, 0x1'0000'0000}},
        {0xFFFF'FFFF'0000'0001, kMax, {0xFFFF'FFFF'0000'0000, 0xFFFF'FFFF}},
        {0x1234'5678'9ABC'DEF0, 0x0FED'CBA9'8765'4321, {0x0121'FA00'AD77'D742, 0x2236'D88F'E561'8CF0}},
        // The largest significand of a double times 5^27, the widest product of the decimal image.
        {0x1F'FFFF'FFFF'FFFF, 0x6765'C793'FA10'079D, {0xC'ECB8'F27F'4200, 0x8C3A'386C'05EF'F863}},
        {0x10'0000'0000'0000, 0x6765'C793'FA10'079D, {0x6'765C'793F'A100, 0x79D0'0000'0000'0000}},
    };
    for (const Product& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.b);
        const Uint128 p = mesh::detail::multiplyWide(c.a, c.b);
        EXPECT_EQ(p.high, c.expected.high);
        EXPECT_EQ(p.low, c.expected.low);
    }
}

#ifdef __SIZEOF_INT128__
TEST(FourDecimalsWideProduct, AgreesWithTheCompilersWideIntegers) {
    __extension__ typedef unsigned __int128 Wide;
    std::mt19937_64 rng(7);
    // Random words, and words with long runs of ones in either half, where the carries pile up.
    const auto word = [&rng] {
        switch (rng() % 4) {
        case 0:
            return rng();
        case 1:
            return rng() | 0xFFFF'FFFF'0000'0000;
        case 2:
            return rng() | 0x0000'0000'FFFF'FFFF;
        default:
            return ~std::uint64_t{0} >> (rng() % 64);
        }
    };
    for (int i = 0; i < 1'000'000; ++i) {
        const std::uint64_t a = word();
        const std::uint64_t b = word();
        const Wide expected = static_cast<Wide>(a) * b;
        const Uint128 p = mesh::detail::multiplyWide(a, b);
        ASSERT_TRUE(p.high == static_cast<std::uint64_t>(expected >> 64) && p.low == static_cast<std::uint64_t>(expected))
            << std::hex << a << " * " << b;
    }
}
#endif

// The digit estimate of the four-decimal text, k = floor(e * 19728 / 65536) + 1 for |x| in
// [2^e, 2^(e+1)), and the scale n = 18 - k of the decimal image.
int scaleOfExponent(int e) { return 18 - (static_cast<int>(std::floor(e * 19728 / 65536.0)) + 1); }

// The binary exponents e whose doubles take the scale 10^n.
std::vector<int> exponentsOfScale(int n) {
    std::vector<int> exponents;
    for (int e = -200; e <= 200; ++e) {
        if (scaleOfExponent(e) == n) {
            exponents.push_back(e);
        }
    }
    return exponents;
}

// The double significand * 2^(e - 52), significand in [2^52, 2^53).
double fromSignificand(std::uint64_t significand, int e) { return std::ldexp(static_cast<double>(significand), e - 52); }

std::uint64_t powerOfFive(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 5;
    }
    return p;
}

// The bits of M * 5^n below its 64 leading ones: what the first rounding of the image drops.
int droppedBits(std::uint64_t significand, int n) {
    const Uint128 p = mesh::detail::multiplyWide(significand, powerOfFive(n));
    return p.high == 0 ? 0 : std::bit_width(p.high);
}

// The inverse of an odd number modulo 2^64 (Newton's iteration doubles the correct bits).
std::uint64_t inverseOfOdd(std::uint64_t a) {
    std::uint64_t inverse = a; // right in the low 3 bits
    for (int i = 0; i < 5; ++i) {
        inverse *= 2 - a * inverse;
    }
    return inverse;
}

// The significands in [2^52, 2^53) whose product M * 5^n drops exactly d bits.
std::pair<std::uint64_t, std::uint64_t> significandsDropping(int n, int d) {
    // The first significand whose product drops at least `bits` bits (droppedBits grows with M).
    const auto firstDropping = [n](int bits) {
        std::uint64_t low = std::uint64_t{1} << 52;
        std::uint64_t high = std::uint64_t{1} << 53; // dropping at least `bits`, or past the end
        while (low < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            if (droppedBits(middle, n) >= bits) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low;
    };
    return {firstDropping(d), firstDropping(d + 1) - 1};
}

// The drop counts of scale 5^n: a product of a 53-bit significand spans one doubling, so two at most.
std::vector<int> dropCounts(int n) {
    const int smallest = droppedBits(std::uint64_t{1} << 52, n);
    const int largest = droppedBits((std::uint64_t{1} << 53) - 1, n);
    return smallest == largest ? std::vector<int>{smallest} : std::vector<int>{smallest, largest};
}

// A random significand whose product M * 5^n drops d bits and ends in the given low bits (at most
// 52 of them): since 5^n is odd, M's low bits are those bits divided by 5^n modulo 2^width, and
// the significands with them step by 2^width. Nothing when none of them drops d bits.
std::optional<std::uint64_t> significandWithProductEnding(std::mt19937_64& rng, int n, int d, std::uint64_t ending,
                                                          int width) {
    const auto [first, last] = significandsDropping(n, d);
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    const std::uint64_t low = (ending * inverseOfOdd(powerOfFive(n))) & mask;
    const std::uint64_t start = first + ((low - first) & mask);
    if (first > last || start > last) {
        return std::nullopt;
    }
    const std::uint64_t choices = ((last - start) >> width) + 1;
    return start + ((rng() % choices) << width);
}

std::string describe(double x) {
    std::ostringstream out;
    out << std::hexfloat << x << std::defaultfloat << " (" << std::setprecision(17) << x << ")";
    return out.str();
}

std::string describe(const DecimalImage& image) {
    return std::to_string(image.digits) + " k " + std::to_string(image.k);
}

#if LDBL_MANT_DIG == 64
// Steps 1 to 3 of hardwareFourDecimals alone: the 18-digit image and its digit count.
DecimalImage hardwareImage(double x) {
    int e2 = 0;
    std::frexp(x, &e2);
    const long e = e2 - 1;
    long k = static_cast<long>(std::floor(static_cast<double>(e * 19728) / 65536.0)) + 1;
    const long n = 18 - k;
    long double power = 1;
    for (long i = 0; i < std::labs(n); ++i) {
        power *= 10; // exact while n <= 27
    }
    long double y = n >= 0 ? std::rint(std::fabs(static_cast<long double>(x)) * power)
                           : std::rint(std::fabs(static_cast<long double>(x)) / power);
    if (y >= 1e18L) {
        y = std::rint(y / 10.0L);
        ++k;
    }
    return {static_cast<std::uint64_t>(y), k};
}
#endif

// The 64-bit integer route takes x and gives the image of the big-integer route and, where long
// double is the 80-bit format, of the hardware; the text is the hardware's text.
testing::AssertionResult fastRouteAgrees(double x) {
    const std::optional<DecimalImage> fast = mesh::detail::decimalImageFast(x);
    if (!fast) {
        return testing::AssertionFailure() << describe(x) << " is not taken by the 64-bit route";
    }
    const DecimalImage exact = mesh::detail::decimalImageExact(x);
    if (*fast != exact) {
        return testing::AssertionFailure() << describe(x) << ": 64-bit route " << describe(*fast)
                                           << ", big integers " << describe(exact);
    }
#if LDBL_MANT_DIG == 64
    const DecimalImage hardware = hardwareImage(x);
    if (*fast != hardware) {
        return testing::AssertionFailure() << describe(x) << ": 64-bit route " << describe(*fast) << ", hardware "
                                           << describe(hardware);
    }
    const std::string text = ascii(fourDecimals(x, u'.'));
    if (text != hardwareFourDecimals(x)) {
        return testing::AssertionFailure() << describe(x) << ": " << text << " expected " << hardwareFourDecimals(x);
    }
#endif
    return testing::AssertionSuccess();
}

// The first rounding, of M * 5^n to 64 bits: dropped bits exactly a half (ties to even, with the
// kept bits odd and even) and one unit either side of it, for every scale that drops any bits.
TEST(FourDecimalsFastPath, FirstRoundingTiesAndTheirNeighbours) {
    std::mt19937_64 rng(11);
    for (int n = 5; n <= 27; ++n) {
        for (const int d : dropCounts(n)) {
            if (d == 0) {
                continue;
            }
            const std::uint64_t half = std::uint64_t{1} << (d - 1);
            for (const int e : exponentsOfScale(n)) {
                for (int draw = 0; draw < 20; ++draw) {
                    for (const std::uint64_t keptBit : {0, 1}) {
                        for (const std::uint64_t rest : {half - 1, half, half + 1}) {
                            const std::optional<std::uint64_t> significand =
                                significandWithProductEnding(rng, n, d, (keptBit << d) | rest, std::min(d + 1, 52));
                            if (!significand) {
                                continue;
                            }
                            const double x = fromSignificand(*significand, e);
                            SCOPED_TRACE(testing::Message() << "n " << n << " dropped " << d << " rest " << rest);
                            ASSERT_TRUE(fastRouteAgrees(x));
                            ASSERT_TRUE(fastRouteAgrees(-x));
                            ASSERT_TRUE(fastRouteAgrees(std::nextafter(x, 0.0)));
                            ASSERT_TRUE(fastRouteAgrees(std::nextafter(x, INFINITY)));
                        }
                    }
                }
            }
        }
    }
}

// The second rounding, to a whole number: |x| * 10^n exactly a half above a whole number, and
// values the first rounding lifts onto the half, lowers onto it, or leaves just short of it
// (the dropped bits one unit below, at, or above a half of the first rounding's step), with the
// whole part odd and even. Scales whose fraction is wider than a significand cannot be steered
// bit by bit and are left to the random comparison.
TEST(FourDecimalsFastPath, SecondRoundingTiesLiftedAndLowered) {
    std::mt19937_64 rng(13);
    for (int n = 0; n <= 27; ++n) {
        for (const int e : exponentsOfScale(n)) {
            const int fraction = 52 - n - e; // bits of |x| * 10^n = M * 5^n * 2^(n + e - 52) below the point
            if (fraction < 1 || fraction > 51) {
                continue;
            }
            const std::uint64_t half = std::uint64_t{1} << (fraction - 1);
            for (const int d : dropCounts(n)) {
                if (d >= fraction) {
                    continue; // the first rounding already gives a whole number
                }
                const std::uint64_t firstHalf = d == 0 ? 0 : std::uint64_t{1} << (d - 1);
                for (int draw = 0; draw < 10; ++draw) {
                    for (const std::uint64_t wholeBit : {0, 1}) {
                        for (const std::uint64_t offset : {std::uint64_t{0}, std::uint64_t{1}, firstHalf - 1, firstHalf, firstHalf + 1}) {
                            for (const std::uint64_t rest : {half + offset, half - offset}) {
                                const std::optional<std::uint64_t> significand =
                                    significandWithProductEnding(rng, n, d, (wholeBit << fraction) | rest, fraction + 1);
                                if (!significand) {
                                    continue;
                                }
                                const double x = fromSignificand(*significand, e);
                                SCOPED_TRACE(testing::Message() << "n " << n << " dropped " << d << " rest " << rest);
                                ASSERT_TRUE(fastRouteAgrees(x));
                                ASSERT_TRUE(fastRouteAgrees(-x));
                            }
                        }
                    }
                }
            }
        }
    }
}

// Images at 10^18, where the digit estimate was one short and step 3 divides by ten: the doubles
// nearest 10^k and the next few hundred above them (their last image digit runs through 0 to 9,
// so the division's ties to even come up), and a few below, which stay under 10^18.
TEST(FourDecimalsFastPath, ImagesAtTenTo18) {
    for (int k = -9; k <= 18; ++k) {
        const double nearest = std::stod("1e" + std::to_string(k));
        SCOPED_TRACE(testing::Message() << "10^" << k);
        double x = nearest;
        for (int i = 0; i < 8; ++i) {
            x = std::nextafter(x, 0.0);
        }
        for (int i = 0; i < 8 + 300; ++i) {
            ASSERT_TRUE(fastRouteAgrees(x));
            x = std::nextafter(x, INFINITY);
        }
    }
}

// The ends of the 64-bit route: n = 0 from 2^57 up to 2^60, n = 27 from 2^-33 up to 2^-29, and
// each scale's first and last doubles; the doubles beyond (n = -1 and n = 28) go to big integers.
TEST(FourDecimalsFastPath, EndsOfTheRange) {
    struct End {
        const char* name;
        double x;
        bool fast;
        std::uint64_t digits;
        std::int64_t k;
    };
    const End ends[] = {
        // Worked out with exact rational arithmetic.
        {"2^57, first of n = 0", 0x1p57, true, 144115188075855872, 18},
        {"below 2^57, last of n = 1", std::nextafter(0x1p57, 0.0), true, 144115188075855856, 18},
        {"below 2^60, last of n = 0", std::nextafter(0x1p60, 0.0), true, 115292150460684685, 19},
        {"2^60, first of n = -1", 0x1p60, false, 115292150460684698, 19},
        {"2^-33, first of n = 27", 0x1p-33, true, 116415321826934814, -9},
        {"below 2^-33, last of n = 28", std::nextafter(0x1p-33, 0.0), false, 116415321826934802, -9},
        {"below 2^-29, last of n = 27", std::nextafter(0x1p-29, 0.0), true, 186264514923095682, -8},
        {"2^-29, first of n = 26", 0x1p-29, true, 186264514923095703, -8},
    };
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        const DecimalImage expected{end.digits, end.k};
        EXPECT_EQ(mesh::detail::decimalImageExact(end.x), expected) << describe(mesh::detail::decimalImageExact(end.x));
        EXPECT_EQ(mesh::detail::decimalImageFast(end.x).has_value(), end.fast);
        if (end.fast) {
            EXPECT_TRUE(fastRouteAgrees(end.x));
        }
    }
    EXPECT_EQ(ascii(fourDecimals(0x1p57, u'.')), "144115188075855872.0000");
    EXPECT_EQ(ascii(fourDecimals(std::nextafter(0x1p60, 0.0), u'.')), "1152921504606846850.0000");
    EXPECT_EQ(ascii(fourDecimals(0x1p60, u'.')), "1152921504606846980.0000");

    for (int n = -1; n <= 28; ++n) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        for (const int e : exponentsOfScale(n)) {
            for (const double first : {std::ldexp(1.0, e), std::nextafter(std::ldexp(1.0, e + 1), 0.0)}) {
                for (const double x : {first, std::nextafter(first, 0.0), std::nextafter(first, INFINITY)}) {
                    if (scaleOfExponent(std::ilogb(x)) == n) {
                        if (n >= 0 && n <= 27) {
                            EXPECT_TRUE(fastRouteAgrees(x));
                        } else {
                            EXPECT_FALSE(mesh::detail::decimalImageFast(x).has_value()) << describe(x);
                        }
                    }
                }
            }
        }
    }
}

// Random doubles over the whole range of the 64-bit route, |x| from 2^-33 to 2^60, against the big
// integers (and the hardware where long double is the 80-bit format).
TEST(FourDecimalsFastPath, AgreesWithBigIntegersAcrossTheRange) {
    std::mt19937_64 rng(17);
    for (int i = 0; i < 3'000'000; ++i) {
        const std::uint64_t exponent = 1023 - 33 + rng() % 93; // 2^-33 .. 2^60
        const double x = std::bit_cast<double>((rng() & 0x800F'FFFF'FFFF'FFFF) | (exponent << 52));
        ASSERT_TRUE(fastRouteAgrees(x));
    }
}

} // namespace
