// The four-decimal fixed-point text: worked positions, the ends of the double range, and a
// comparison with the same digit procedure run on hardware 80-bit arithmetic.
#include "number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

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

} // namespace
