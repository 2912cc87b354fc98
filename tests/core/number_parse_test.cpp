// The decimal number parse: the accepted form, correct rounding to the 64-bit significand, long
// texts, and the rounding of a parsed number to a whole number.
#include "core/internal/engine_error.h"
#include "core/internal/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace mesh {

void PrintTo(const Extended& x, std::ostream* os) {
    *os << (x.negative ? "-" : "+") << "0x" << std::hex << x.significand << std::dec << "*2^" << x.exponent;
}

} // namespace mesh

namespace {

using mesh::Extended;
using mesh::parseNumber;
__extension__ typedef unsigned __int128 u128; // tests only: an independent 128-bit reference

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::int32_t kSubnormalExponent = -16445;

std::u16string u16(std::string_view s) { return {s.begin(), s.end()}; }

Extended ext(bool negative, std::uint64_t significand, std::int32_t exponent) {
    return Extended{negative, significand, exponent};
}

// m * 2^e in the documented form: the top significand bit set (m must be below 2^64).
Extended dyadic(bool negative, std::uint64_t m, std::int32_t e) {
    if (m == 0) {
        return ext(negative, 0, 0);
    }
    while ((m & kTop) == 0) {
        m <<= 1;
        --e;
    }
    return ext(negative, m, e);
}

// The nearest 64-bit-significand value to p/q (ties to even) for moderate p and q (below 2^60),
// by plain 128-bit arithmetic.
Extended nearestRatio(bool negative, u128 p, u128 q) {
    std::int32_t e = 0;
    while (p >= (q << 64)) {
        q <<= 1;
        ++e;
    }
    while (p < (q << 63)) {
        p <<= 1;
        --e;
    }
    u128 m = p / q;
    const u128 r = p % q;
    if (2 * r > q || (2 * r == q && (m & 1) != 0)) {
        ++m;
    }
    if (m >> 64) {
        m >>= 1;
        ++e;
    }
    return ext(negative, static_cast<std::uint64_t>(m), e);
}

std::string decimalText(u128 v) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    return s;
}

// Decimal digits of big integers for the texts at the ends of the format's range.
class BigDecimal {
public:
    explicit BigDecimal(std::uint32_t v) : limbs_{v} {}
    void mul(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (auto& l : limbs_) {
            const std::uint64_t t = std::uint64_t{l} * f + carry;
            l = static_cast<std::uint32_t>(t % kBase);
            carry = t / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }
    void sub(const BigDecimal& b) { // *this >= b
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t t = std::int64_t{limbs_[i]} - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
            borrow = t < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(t + borrow * kBase);
        }
    }
    std::string str() const {
        std::string s = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(limbs_[i]);
            s += std::string(9 - part.size(), '0') + part;
        }
        const auto first = s.find_first_not_of('0');
        return first == std::string::npos ? "0" : s.substr(first);
    }
    static BigDecimal power(std::uint32_t base, int n) {
        BigDecimal r(1);
        for (int i = 0; i < n; ++i) {
            r.mul(base);
        }
        return r;
    }

private:
    static constexpr std::uint64_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

// 2^-16446, half the smallest subnormal, written out exactly: 5^16446 / 10^16446.
std::string halfSmallestSubnormal() {
    const std::string digits = BigDecimal::power(5, 16446).str();
    return "0." + std::string(16446 - digits.size(), '0') + digits;
}

// (2^64 - 1/2) * 2^16320, halfway between the largest finite value and 2^16384.
std::string overflowMidpoint() {
    BigDecimal a = BigDecimal::power(2, 16384);
    a.sub(BigDecimal::power(2, 16319));
    return a.str();
}

struct Accepted {
    const char* text;
    char16_t separator;
    Extended value;
};

TEST(NumberParse, AcceptedFormsAndTheirValues) {
    const Extended zero = ext(false, 0, 0);
    const Extended one = dyadic(false, 1, 0);
    const Accepted cases[] = {
        {"5", u'.', dyadic(false, 5, 0)},
        {"5.", u'.', dyadic(false, 5, 0)},
        {".5", u'.', dyadic(false, 1, -1)},
        {".", u'.', zero},
        {",", u',', zero},
        {"0", u'.', zero},
        {"-0", u'.', ext(true, 0, 0)},
        {"-.", u'.', ext(true, 0, 0)},
        {" 12 ", u'.', dyadic(false, 12, 0)},
        {"     12", u'.', dyadic(false, 12, 0)},
        {"12     ", u'.', dyadic(false, 12, 0)},
        {"+3", u'.', dyadic(false, 3, 0)},
        {"-0.5", u'.', dyadic(true, 1, -1)},
        {"  -0.5e1  ", u'.', dyadic(true, 5, 0)},
        {"1e", u'.', one},
        {"1e+", u'.', one},
        {"1e-", u'.', one},
        {"1E3", u'.', dyadic(false, 1000, 0)},
        {"1e+3", u'.', dyadic(false, 1000, 0)},
        {"2500e-2", u'.', dyadic(false, 25, 0)},
        {".e7", u'.', zero},
        {"0e4999", u'.', zero},
        {"0.000e4999", u'.', zero},
        {"1e-4999", u'.', zero}, // far below the smallest subnormal: zero, not an error
        {"-1e-4999", u'.', ext(true, 0, 0)},
        {"000123.4500", u'.', nearestRatio(false, 12345, 100)},
        {"1,137", u',', nearestRatio(false, 1137, 1000)},
        {"1137,5", u',', dyadic(false, 2275, -1)},
        {"1137.5", u'.', dyadic(false, 2275, -1)},
        {"0.1", u'.', nearestRatio(false, 1, 10)},
        {"-2552", u'.', dyadic(true, 2552, 0)},
        {"18446744073709551615", u'.', ext(false, ~std::uint64_t{0}, 0)},
        {"18446744073709551616", u'.', ext(false, kTop, 1)},
        // 2^64 + 1 lies halfway between 2^64 and 2^64 + 2: the even significand 2^63 wins.
        {"18446744073709551617", u'.', ext(false, kTop, 1)},
        // 2^64 + 3 lies halfway between 2^64 + 2 (odd significand) and 2^64 + 4.
        {"18446744073709551619", u'.', ext(false, kTop + 2, 1)},
        {"18446744073709551617.0000000000000000000000001", u'.', ext(false, kTop + 1, 1)},
        {"18446744073709551616.9999999999999999999999999", u'.', ext(false, kTop, 1)},
        // 2^63 + 1/2: halfway between 2^63 and 2^63 + 1.
        {"9223372036854775808.5", u'.', ext(false, kTop, 0)},
        {"9223372036854775809.5", u'.', ext(false, kTop + 2, 0)},
        // 1 + 2^-64 and 1 + 3 * 2^-64: halfway cases just above one.
        {"1.0000000000000000000542101086242752217003726400434970855712890625", u'.', ext(false, kTop, -63)},
        {"1.0000000000000000001626303258728256651011179201304912567138671875", u'.', ext(false, kTop + 2, -63)},
        // The smallest subnormal 2^-16445 and the largest finite value (2^64 - 1) * 2^16320.
        {"3.6451995318824746025e-4951", u'.', ext(false, 1, kSubnormalExponent)},
        {"1.18973149535723176502e4932", u'.', ext(false, ~std::uint64_t{0}, 16320)},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(u16(c.text), c.separator), c.value);
    }
}

// Leading zeros of the exponent are digits read while the exponent is still 0, so they never
// bring the 500 limit closer.
TEST(NumberParse, ExponentLeadingZerosAndTheLimitOf500) {
    const std::pair<const char*, const char*> same[] = {
        {"1e0500", "1e500"},       // 0, 5, 50, 500: each digit read below 500
        {"1e4999", "1e04999"},
        {"2e-04951", "2e-4951"},
        {"7e-000000000000000000001", "0.7"},
        {"123.456e499", "1.23456e501"},
    };
    for (const auto& [a, b] : same) {
        SCOPED_TRACE(a);
        try {
            EXPECT_EQ(parseNumber(u16(a), u'.'), parseNumber(u16(b), u'.'));
        } catch (const mesh::EngineError&) {
            // both out of range
            EXPECT_THROW(parseNumber(u16(b), u'.'), mesh::EngineError);
        }
    }
}

TEST(NumberParse, RejectedTexts) {
    const std::u16string cases[] = {
        u"", u"+", u"-", u"   ", u"e5", u"E", u"+e1", u" . 5", u"5 5", u"5 e3", u"5e 3", u"1.2.3", u"--5",
        u"+-5", u"5-", u"5+", u"0x10", u"1e+-3", u"1e3.5", u"1137m", u"m1137", u"1,137", u"１２",
        u"１", u"\t5", u"5\t", u"\u30005", u"5\u3000", u"\u00a05", u"inf", u"nan", u"1_000",
        std::u16string(u"5\0", 2), std::u16string(u"\0" u"5", 2),
        u"1e5000", // the fourth exponent digit is read when the exponent is already 500
        u"1e05000", u"1e-5000", u"1e99999",
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text.begin(), text.end())));
        EXPECT_THROW(parseNumber(text, u'.'), mesh::EngineError);
    }
    // With the decimal comma, the point is just another foreign character.
    EXPECT_THROW(parseNumber(u"1137.5", u','), mesh::EngineError);
    EXPECT_THROW(parseNumber(u"1,2,3", u','), mesh::EngineError);
}

TEST(NumberParse, ValuesBeyondTheLargestFiniteAreErrors) {
    const std::u16string cases[] = {u"1e4999", u"-1e4999", u"1.2e4932", u"1e4933", u"0.00001e4938",
                                    u"99999999999999999999999e4932"};
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        EXPECT_THROW(parseNumber(text, u'.'), mesh::EngineError);
    }
}

TEST(NumberParse, ErrorMessageNamesTheText) {
    try {
        parseNumber(u"37度", u'.');
        FAIL() << "no error";
    } catch (const mesh::EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("37\xE5\xBA\xA6"), std::string::npos) << e.what();
    }
    // A pasted text of a megabyte is not copied into the message whole.
    try {
        parseNumber(std::u16string(1'000'000, u'x'), u'.');
        FAIL() << "no error";
    } catch (const mesh::EngineError& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u);
    }
}

// Exact ties between neighbouring significands S and S + 1 at scale 2^q, and texts a hair above
// and below them, written out in decimal; the expected value follows from S alone.
TEST(NumberParse, HalfwayCasesRoundToEvenAndNeighboursRoundToNearest) {
    std::mt19937_64 rng(20240601);
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t s = kTop | (rng() & (kTop - 1) & ~std::uint64_t{1}) | (i & 1);
        if (s == ~std::uint64_t{0}) {
            continue;
        }
        const int q = static_cast<int>(rng() % 84) - 20; // -20 .. 63
        std::string tie;
        std::string below;
        std::string above;
        if (q >= 1) { // (2S + 1) * 2^(q-1) is a whole number
            const u128 t = ((u128{s} << 1) | 1) << (q - 1);
            tie = decimalText(t);
            below = decimalText(t - 1) + ".99999999999999999999";
            above = tie + ".00000000000000000001";
        } else { // (2S + 1) * 5^(1-q) / 10^(1-q)
            u128 t = (u128{s} << 1) | 1;
            for (int k = 0; k < 1 - q; ++k) {
                t *= 5;
            }
            const std::string digits = decimalText(t);
            const std::size_t point = digits.size() - static_cast<std::size_t>(1 - q);
            tie = digits.substr(0, point) + "." + digits.substr(point);
            const std::string lower = decimalText(t - 1);
            below = lower.substr(0, point) + "." + lower.substr(point) + "999999";
            above = tie + "000001";
        }
        const Extended even = (s & 1) == 0 ? ext(false, s, q) : ext(false, s + 1, q);
        SCOPED_TRACE(tie);
        EXPECT_EQ(parseNumber(u16(tie), u'.'), even);
        EXPECT_EQ(parseNumber(u16("-" + tie), u'.'), ext(true, even.significand, q));
        EXPECT_EQ(parseNumber(u16(below), u'.'), ext(false, s, q));
        EXPECT_EQ(parseNumber(u16(above), u'.'), ext(false, s + 1, q));
    }
}

TEST(NumberParse, SubnormalAndZeroAtTheBottomOfTheRange) {
    const std::string half = halfSmallestSubnormal(); // about 11500 significant digits
    struct Case {
        std::string text;
        Extended value;
    };
    const Case cases[] = {
        {half, ext(false, 0, 0)},                                   // a tie: zero is even
        {half + "0000000001", ext(false, 1, kSubnormalExponent)},   // just above: the smallest subnormal
        {"-" + half + "1", ext(true, 1, kSubnormalExponent)},
        {half + std::string(20000, '0') + "1", ext(false, 1, kSubnormalExponent)}, // beyond the kept digits
        {half + std::string(20000, '0'), ext(false, 0, 0)},
        {"3.6e-4951", ext(false, 1, kSubnormalExponent)},
        {"1e-4950", ext(false, 3, kSubnormalExponent)},          // 2.74 times the smallest subnormal
        {"1.8e-4951", ext(false, 0, 0)},                          // below the half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30) + "..." + std::to_string(c.text.size()));
        EXPECT_EQ(parseNumber(u16(c.text), u'.'), c.value);
    }
}

TEST(NumberParse, OverflowBoundary) {
    const std::string mid = overflowMidpoint(); // 4933 digits
    const Extended largest = ext(false, ~std::uint64_t{0}, 16320);
    // The largest finite significand is odd, so the tie goes up to 2^16384: out of range.
    EXPECT_THROW(parseNumber(u16(mid), u'.'), mesh::EngineError);
    EXPECT_THROW(parseNumber(u16(mid + ".000001"), u'.'), mesh::EngineError);
    std::string lower = mid;
    lower.back() = static_cast<char>(lower.back() - 1); // the midpoint ends in 2, 4, 6 or 8
    EXPECT_EQ(parseNumber(u16(lower + ".999999"), u'.'), largest);
    EXPECT_EQ(parseNumber(u16("-" + lower), u'.'), ext(true, largest.significand, largest.exponent));
}

TEST(NumberParse, MegabyteTextsAreReadInFullAndRoundedOnce) {
    constexpr std::size_t kMillion = 1'000'000;
    struct Case {
        std::string name;
        std::string text;
        Extended value;
    };
    std::vector<Case> cases;
    // One million ones after the point: within 10^-1000000 of 1/9.
    cases.push_back({"0.111...", "0." + std::string(kMillion, '1'), nearestRatio(false, 1, 9)});
    // A tie made a hair larger by a digit a million places later.
    cases.push_back({"2^64+1 then 1", "18446744073709551617." + std::string(kMillion, '0') + "1", ext(false, kTop + 1, 1)});
    cases.push_back({"2^64+1 then zeros", "18446744073709551617." + std::string(kMillion, '0'), ext(false, kTop, 1)});
    cases.push_back({"half subnormal then 1", halfSmallestSubnormal() + std::string(kMillion, '0') + "1",
                     ext(false, 1, kSubnormalExponent)});
    cases.push_back({"zeros then 1e4999", "0." + std::string(kMillion, '0') + "1e4999", ext(false, 0, 0)});
    cases.push_back({"spaces", std::string(kMillion, ' ') + "5" + std::string(kMillion, ' '), dyadic(false, 5, 0)});
    cases.push_back({"exponent zeros", "1e" + std::string(kMillion, '0') + "3", dyadic(false, 1000, 0)});
    cases.push_back({"leading zeros", std::string(kMillion, '0') + "7.5", dyadic(false, 15, -1)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseNumber(u16(c.text), u'.'), c.value);
    }
    // A million-digit whole number is far beyond the format.
    EXPECT_THROW(parseNumber(u16("1" + std::string(kMillion, '0')), u'.'), mesh::EngineError);
}

#if LDBL_MANT_DIG == 64
// The strtold result in the documented form of Extended.
Extended fromLongDouble(long double v) {
    Extended x;
    x.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) {
        return x;
    }
    int e = 0;
    const long double f = std::frexp(v, &e); // v = f * 2^e, f in [0.5, 1)
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 64));
    std::int32_t exponent = e - 64;
    if (exponent < kSubnormalExponent) {
        m >>= (kSubnormalExponent - exponent);
        exponent = kSubnormalExponent;
    }
    x.significand = m;
    x.exponent = exponent;
    return x;
}
#endif

// Random texts across the whole range against the C library's correctly rounded conversion.
TEST(NumberParse, AgreesWithStrtoldOnRandomTexts) {
#if LDBL_MANT_DIG != 64
    GTEST_SKIP() << "long double is not the 64-bit-significand format here";
#else
    std::mt19937_64 rng(7);
    const auto randomText = [&](int minExp, int maxExp) {
        std::string t;
        if (rng() % 2) {
            t += '-';
        }
        const int digits = 1 + static_cast<int>(rng() % 40);
        const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
        for (int i = 0; i < digits; ++i) {
            if (i == point) {
                t += '.';
            }
            t += static_cast<char>('0' + rng() % 10);
        }
        const int e = minExp + static_cast<int>(rng() % static_cast<unsigned>(maxExp - minExp + 1));
        t += 'e';
        t += std::to_string(e);
        return t;
    };
    struct Range {
        int minExp;
        int maxExp;
        int count;
    };
    const Range ranges[] = {
        {-30, 30, 40000},        // everyday numbers
        {-4999, 4999, 6000},     // the whole range, zero and overflow included
        {-4990, -4920, 6000},    // subnormals and the smallest normals
        {4890, 4935, 6000},      // near the largest finite value
    };
    int compared = 0;
    for (const Range& r : ranges) {
        for (int i = 0; i < r.count; ++i) {
            const std::string text = randomText(r.minExp, r.maxExp);
            SCOPED_TRACE(text);
            errno = 0;
            const long double expected = std::strtold(text.c_str(), nullptr);
            if (std::isinf(expected)) {
                EXPECT_THROW(parseNumber(u16(text), u'.'), mesh::EngineError);
                continue;
            }
            ASSERT_EQ(parseNumber(u16(text), u'.'), fromLongDouble(expected));
            ++compared;
        }
    }
    EXPECT_GT(compared, 50000); // the overflowing texts aside, all were compared
#endif
}

struct Rounded {
    const char* text;
    std::int64_t value;
};

TEST(RoundHalfEven, WholeNumbersFromParsedTexts) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const Rounded cases[] = {
        {"1137.5", 1138}, {"1136.5", 1136}, {"-0.5", 0}, {"0.5", 0}, {"1.5", 2}, {"2.5", 2}, {"-2.5", -2},
        {"-1.5", -2}, {"3.5", 4}, {"0.49999999999999999999", 0}, {"0.5000000000000000001", 1},
        {"-150", -150}, {"8000", 8000}, {"1137", 1137}, {"0", 0}, {"-0", 0}, {"1e-4000", 0},
        {"9223372036854775807", kMax}, {"-9223372036854775807", -kMax}, {"-9223372036854775808", kMin},
        {"9223372036854775806.5", 9223372036854775806}, // (2^64 - 3) / 2, a tie to the even side
        {"-9223372036854775807.2", -kMax}, // the nearest value of the format is 2^63 - 1
        // -2^63 - 1/2 needs 65 bits: the parse already rounds it to -2^63.
        {"-9223372036854775808.5", kMin},
    };
    for (const Rounded& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mesh::roundHalfEven(parseNumber(u16(c.text), u'.')), c.value);
    }
}

TEST(RoundHalfEven, OutsideTheSigned64BitRangeIsAnError) {
    const char* const texts[] = {
        "9223372036854775808", "-9223372036854775809", "1e19", "-1e19", "1e4000",
        "9223372036854775807.5", // (2^64 - 1) / 2, a tie that goes up to 2^63
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(mesh::roundHalfEven(parseNumber(u16(text), u'.')), mesh::EngineError);
    }
}

// Values written directly, also in forms the parse never gives (small significands, exponents
// far outside the format), so that every shift stays defined.
TEST(RoundHalfEven, AnySignificandAndExponent) {
    constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        Extended x;
        std::int64_t value;
    };
    const Case cases[] = {
        {ext(false, 1, -1), 0}, {ext(false, 3, -1), 2}, {ext(true, 5, -1), -2}, {ext(true, 7, -1), -4},
        {ext(false, ~std::uint64_t{0}, -64), 1}, {ext(false, kTop, -64), 0}, {ext(false, kTop + 1, -64), 1},
        {ext(false, ~std::uint64_t{0}, -65), 0}, {ext(false, 1, kIntMin), 0}, {ext(true, 1, 62), -(std::int64_t{1} << 62)},
        {ext(true, 1, 63), std::numeric_limits<std::int64_t>::min()}, {ext(false, 0, kIntMax), 0},
        {ext(false, 3, 5), 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.x));
        EXPECT_EQ(mesh::roundHalfEven(c.x), c.value);
    }
    const Extended tooLarge[] = {ext(false, 1, 63), ext(false, 3, 62), ext(true, 3, 62), ext(false, 1, 64),
                                 ext(false, 1, kIntMax), ext(true, ~std::uint64_t{0}, 0)};
    for (const Extended& x : tooLarge) {
        SCOPED_TRACE(testing::PrintToString(x));
        EXPECT_THROW(mesh::roundHalfEven(x), mesh::EngineError);
    }
}

} // namespace
