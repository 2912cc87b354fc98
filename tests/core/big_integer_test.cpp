// The signed exact integers at the edges that matter: carries across the 32-bit limbs, the line
// between the inline 64-bit form and the large one, floor and ceiling division with every sign,
// zero, the decimal text; and all of it against 128-bit machine arithmetic.
#include "core/exact_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace {

using mesh::exact::Int;

// The oracle's integers, twice as wide as int64.
__extension__ typedef __int128 Wide;
// Holds the magnitude of the lowest Wide, 2^127, which Wide itself cannot. The __extension__
// keyword keeps pedantic builds from warning about a type outside the standard.
__extension__ typedef unsigned __int128 WideMagnitude;

// A decimal text read digit by digit with the operations under test, so that each value is built
// through the large form as well; the expected texts check that route too.
Int parse(std::string_view s)
{
    // The test for an empty text has to come first, as s[0] must not be read there; an empty text
    // gives zero.
    const bool negative = !s.empty() && s[0] == '-';
    Int v;
    // Each step shifts the value by one decimal place: "12" goes 0, 1, 12. Characters are not
    // checked, so the tables must hold digits only after an optional minus.
    for (const char c : s.substr(negative ? 1 : 0))
        v = v * Int(10) + Int(c - '0');
    // The sign is applied last, so the text of -2^63 first becomes +2^63, beyond 64 bits, and has
    // to come back into the inline form.
    return negative ? -v : v;
}

// The standard library has no decimal output for 128-bit integers that can be relied on here, so
// the expected text is built by hand.
std::string wideText(Wide v)
{
    // The loop below writes no digit at all for zero.
    if (v == 0)
        return "0";
    // Digits of the magnitude from the last one: negative remainders would need care at the minimum.
    WideMagnitude m = v < 0 ? -static_cast<WideMagnitude>(v) : static_cast<WideMagnitude>(v);
    std::string digits;
    // Digits come out from the last one and go in at the front: 120 gives "0", "20", "120".
    for (; m != 0; m /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    return v < 0 ? "-" + digits : digits;
}

// C++ division cuts toward zero, which is one too high for a negative quotient with a remainder:
// -7 / 2 is -3 with remainder -1, so the floor is -4. The divisor must not be zero.
Wide floorWide(Wide a, Wide b)
{
    const Wide q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}

// The mirror of floorWide: a positive quotient with a remainder was cut downwards and needs one
// more. 7 / 2 gives 3 and becomes 4, while -7 / 2 gives -3, which is the ceiling already.
Wide ceilWide(Wide a, Wide b)
{
    const Wide q = a / b;
    return a % b != 0 && (a < 0) == (b < 0) ? q + 1 : q;
}

// Operands and results are texts because many of them are too large for an integer literal. The
// difference is a - b, in that order.
struct RingCase {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
    const char* product;
};

TEST(BigInteger, SumsDifferencesAndProductsAtTheEdges)
{
    // Many values sit on or next to a power of two. 4294967295 times 4294967297 is (2^32 - 1)(2^32
    // + 1) = 2^64 - 1, which fills two limbs completely, and 2^96 less 2^96 - 1 is 1, where all
    // the upper limbs cancel.
    const RingCase cases[] = {
        {"0", "0", "0", "0", "0"},
        {"1", "-1", "0", "2", "-1"},
        // One step beyond the inline form, and back into it.
        {"9223372036854775807", "1", "9223372036854775808", "9223372036854775806", "9223372036854775807"},
        {"-9223372036854775808", "-1", "-9223372036854775809", "-9223372036854775807", "9223372036854775808"},
        {"-9223372036854775808", "1", "-9223372036854775807", "-9223372036854775809", "-9223372036854775808"},
        {"9223372036854775808", "-1", "9223372036854775807", "9223372036854775809", "-9223372036854775808"},
        {"-9223372036854775808", "-9223372036854775808", "-18446744073709551616", "0",
         "85070591730234615865843651857942052864"},
        {"9223372036854775807", "9223372036854775807", "18446744073709551614", "0",
         "85070591730234615847396907784232501249"},
        {"18446744073709551616", "-18446744073709551616", "0", "36893488147419103232",
         "-340282366920938463463374607431768211456"},
        // Carries and borrows through every limb.
        {"4294967295", "4294967297", "8589934592", "-2", "18446744073709551615"},
        {"18446744073709551615", "1", "18446744073709551616", "18446744073709551614", "18446744073709551615"},
        {"-18446744073709551616", "18446744073709551615", "-1", "-36893488147419103231",
         "-340282366920938463444927863358058659840"},
        {"340282366920938463463374607431768211455", "1", "340282366920938463463374607431768211456",
         "340282366920938463463374607431768211454", "340282366920938463463374607431768211455"},
        {"79228162514264337593543950336", "-79228162514264337593543950335", "1", "158456325028528675187087900671",
         "-6277101735386680763835789423128438253588091106870490562560"},
        {"-18446744078004518912", "-18446744069414584320", "-36893488147419103232", "-8589934592",
         "340282366920938463444927863358058659840"},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        const Int a = parse(c.a);
        const Int b = parse(c.b);
        EXPECT_EQ((a + b).text(), c.sum);
        // Swapping the operands also swaps which of them is in the large form when only one is.
        EXPECT_EQ((b + a).text(), c.sum);
        EXPECT_EQ((a - b).text(), c.difference);
        // Reaches a - b from the other side, so the borrow runs with the operands exchanged and
        // the sign has to be turned afterwards.
        EXPECT_EQ((-(b - a)).text(), c.difference);
        EXPECT_EQ((a * b).text(), c.product);
        EXPECT_EQ((b * a).text(), c.product);
        // Equal values are equal whichever route made them.
        EXPECT_TRUE(a + b == parse(c.sum));
        EXPECT_TRUE(a - b == parse(c.difference));
        EXPECT_TRUE(a * b == parse(c.product));
        // Adds in place to a copy, since a itself is const; the result must equal that of the
        // plain sum.
        Int accumulated = a;
        accumulated += b;
        EXPECT_TRUE(accumulated == parse(c.sum));
    }
}

// The exact quotient rounded down and up. The two are equal when the division leaves nothing and
// differ by one otherwise.
struct DivisionCase {
    const char* a;
    const char* b;
    const char* floor;
    const char* ceil;
};

TEST(BigInteger, FloorAndCeilingDivisionWithEverySign)
{
    // The small rows go through the signs: 7 / -2 is -3.5, so -4 and -3. With -1 over a huge
    // divisor the cut quotient is 0, yet the floor is -1. In the first long division the dividend
    // is 2^95 × (2^32 - 1) and the divisor 2^95 + 1, so the quotient falls just short of
    // 4294967295 and the floor is 4294967294.
    const DivisionCase cases[] = {
        {"7", "2", "3", "4"},
        {"-7", "2", "-4", "-3"},
        {"7", "-2", "-4", "-3"},
        {"-7", "-2", "3", "4"},
        {"6", "-3", "-2", "-2"},
        {"0", "-5", "0", "0"},
        {"-1", "1000000000000000000000000000000", "-1", "0"},
        {"1", "-1000000000000000000000000000000", "-1", "0"},
        // The one quotient of two 64-bit values that does not fit in 64 bits.
        {"-9223372036854775808", "-1", "9223372036854775808", "9223372036854775808"},
        {"-9223372036854775808", "1", "-9223372036854775808", "-9223372036854775808"},
        {"-9223372036854775808", "2", "-4611686018427387904", "-4611686018427387904"},
        {"-9223372036854775808", "-2", "4611686018427387904", "4611686018427387904"},
        {"9223372036854775807", "-9223372036854775808", "-1", "0"},
        {"-9223372036854775808", "9223372036854775807", "-2", "-1"},
        {"-9223372036854775808", "9223372036854775808", "-1", "-1"},
        {"-18446744073709551616", "3", "-6148914691236517206", "-6148914691236517205"},
        {"18446744073709551617", "4294967296", "4294967296", "4294967297"},
        {"-340282366920938463463374607431768211456", "18446744073709551617", "-18446744073709551616",
         "-18446744073709551615"},
        {"340282366920938463463374607431768211455", "-18446744073709551615", "-18446744073709551617",
         "-18446744073709551617"},
        // The limb-by-limb long division: an estimate one too high that is only found out by the
        // subtraction (0x7fffffff8 << 92 by 2^95 + 1), then with the dividend negated.
        {"170141183420855150474555134919112130560", "39614081257132168796771975169", "4294967294", "4294967295"},
        {"-170141183420855150474555134919112130560", "39614081257132168796771975169", "-4294967295",
         "-4294967294"},
        // An estimate of 2^32 or more from the top limbs.
        {"730750818835592642522697566832696644742783434753", "39614081266355540835774234623",
         "18446744073709551614", "18446744073709551615"},
        // An estimate corrected by the divisor's second limb.
        {"39614081247908796759917199360", "-9223372039002259455", "-4294967295", "-4294967294"},
        // All three in one division.
        {"730750818665451459062228335110232713070196555775", "79228162514264337591396466688",
         "9223372036854775807", "9223372036854775808"},
    };
    for (const DivisionCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " by " + c.b);
        const Int a = parse(c.a);
        const Int b = parse(c.b);
        // Only Int is named by a using declaration; floorDiv and ceilDiv are found through the
        // namespace of their arguments, so those have to be Int values.
        const Int floor = floorDiv(a, b);
        const Int ceil = ceilDiv(a, b);
        EXPECT_EQ(floor.text(), c.floor);
        EXPECT_EQ(ceil.text(), c.ceil);
        // What is left lies in [0, |b|) above the floor's product and in (-|b|, 0] below the ceiling's.
        const Int belowFloor = a - floor * b;
        // The operands are turned round compared with the line above, so that this rest has the
        // divisor's sign too and both can be held to the same bounds.
        const Int aboveCeil = ceil * b - a;
        // This check does not depend on the expected texts. For 7 by -2 the floor is -4 and the
        // rest 7 - 8 = -1, inside (-2, 0]; for 7 by 2 it is 7 - 6 = 1, inside [0, 2).
        EXPECT_TRUE(b.sign() > 0 ? Int(0) <= belowFloor && belowFloor < b : b < belowFloor && belowFloor <= Int(0));
        // For 7 by -2 the ceiling is -3 and the rest 6 - 7 = -1; for 7 by 2 it is 8 - 7 = 1.
        EXPECT_TRUE(b.sign() > 0 ? Int(0) <= aboveCeil && aboveCeil < b : b < aboveCeil && aboveCeil <= Int(0));
    }
}

// The order is -1, 0 or 1 and is compared for equality, so compare() must return exactly these and
// not just a number of the right sign.
struct CompareCase {
    const char* a;
    const char* b;
    int order;
};

TEST(BigInteger, CompareAcrossTheTwoForms)
{
    // Between two negative values the larger magnitude is the smaller number: -2^64 against -(2^64
    // - 1) gives -1. Where the signs differ, the sign decides however large the magnitudes are.
    const CompareCase cases[] = {
        {"0", "0", 0},
        {"-1", "0", -1},
        {"9223372036854775807", "9223372036854775808", -1},
        {"-9223372036854775808", "-9223372036854775809", 1},
        {"-9223372036854775809", "9223372036854775808", -1},
        {"18446744073709551616", "18446744073709551616", 0},
        {"-18446744073709551616", "-18446744073709551616", 0},
        {"18446744073709551616", "18446744073709551615", 1},
        {"-18446744073709551616", "-18446744073709551615", -1},
        {"-340282366920938463463374607431768211456", "-18446744073709551616", -1},
        {"340282366920938463463374607431768211456", "-9223372036854775808", 1},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + c.b);
        const Int a = parse(c.a);
        const Int b = parse(c.b);
        EXPECT_EQ(compare(a, b), c.order);
        // Exchanging the operands must turn the sign of the answer, and equal values must stay at
        // 0.
        EXPECT_EQ(compare(b, a), -c.order);
        // The operators are held to the same expected order, so they cannot drift apart from
        // compare().
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a < b, c.order < 0);
        EXPECT_EQ(a <= b, c.order <= 0);
    }
}

TEST(BigInteger, SignZeroAndTheSixtyFourBitValue)
{
    // The values are computed and not parsed, so that zero and the 64-bit limits are reached by
    // several routes, among them differences of large values.
    struct Case {
        Int value;
        int sign;
        bool fits;
    };
    // The step past the limit has to be taken in Int; in std::int64_t the addition would overflow,
    // which is undefined.
    const Int twoTo63 = Int(INT64_MAX) + Int(1);
    const Int twoTo64 = twoTo63 * Int(2);
    // The 64-bit range is not symmetric: -2^63 fits and 2^63 does not, so negation alone can move
    // a value across the line in either direction. A zero left over from two large values must
    // have sign 0 like any other.
    const Case cases[] = {
        {Int(), 0, true},
        {Int(5) - Int(5), 0, true},
        {-Int(0), 0, true},
        {twoTo64 - twoTo64, 0, true},
        {Int(INT64_MIN), -1, true},
        {Int(INT64_MAX), 1, true},
        {twoTo63, 1, false},
        {-twoTo63, -1, true},
        {-twoTo63 - Int(1), -1, false},
        {twoTo64, 1, false},
        {-twoTo64, -1, false},
        {-(-twoTo63), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.text());
        EXPECT_EQ(c.value.sign(), c.sign);
        EXPECT_EQ(c.value.isZero(), c.sign == 0);
        EXPECT_EQ(c.value.toInt64().has_value(), c.fits);
    }
    // If no value came back, value_or(0) turns that into a plain mismatch, as 0 is neither of the
    // limits.
    EXPECT_EQ((-twoTo63).toInt64().value_or(0), INT64_MIN);
    // 2^64 - 1 - 2^63 is 2^63 - 1. The steps before the last lie outside 64 bits, so the result
    // has to be recognised as fitting again.
    EXPECT_EQ((twoTo64 - Int(1) - twoTo63).toInt64().value_or(0), INT64_MAX);
}

// A value beyond 64 bits owns its magnitude: copies, moves and assignments in each direction
// between the two forms leave every Int with its own value (and, under the sanitizers, nothing
// leaked or freed twice).
TEST(BigInteger, CopiesMovesAndAssignmentsBetweenTheTwoForms)
{
    const Int values[] = {parse("-340282366920938463463374607431768211457"), parse("18446744073709551616"),
                          Int(-42), Int()};
    for (const Int& from : values) {
        for (const Int& to : values) {
            SCOPED_TRACE(from.text() + " into " + to.text());
            Int target = to;
            Int source = from;
            target = source;
            source += Int(1);
            EXPECT_EQ(target, from);
            Int moved = std::move(source);
            EXPECT_EQ(moved, from + Int(1));
            source = target; // a moved-from Int takes a new value
            EXPECT_EQ(source, from);
            target = std::move(moved);
            EXPECT_EQ(target, from + Int(1));
            Int& alias = target;
            target = alias;
            EXPECT_EQ(target, from + Int(1));
        }
    }
    EXPECT_EQ(values[0].text(), "-340282366920938463463374607431768211457");
}

TEST(BigInteger, TextKeepsTheZerosInsideAndBetweenChunks)
{
    struct Case {
        Int value;
        const char* text;
    };
    // A group of digits inside the number must keep its leading zeros: 10^36 + 7 would lose most
    // of its length if its last group were written as a bare 7. The row of 27 nines has the
    // opposite shape, with no zeros to lose.
    const Case cases[] = {
        {Int(0), "0"},
        {Int(-1), "-1"},
        {Int(1000000000), "1000000000"},
        {Int(INT64_MIN), "-9223372036854775808"},
        {Int::powerOfTen(18), "1000000000000000000"},
        {Int::powerOfTen(19), "10000000000000000000"},
        {-Int::powerOfTen(27) + Int(1), "-999999999999999999999999999"},
        {Int::powerOfTen(36) + Int(7), "1000000000000000000000000000000000007"},
        {Int(-35681236) * Int::powerOfTen(20), "-3568123600000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.text(), c.text);
}

// A decimal text's digits go into the integer 18 at a time: runs that end on, just past and far
// past those steps, with the point and the trailing zeros anywhere among them.
TEST(BigInteger, DecimalDigitsAcrossTheEighteenDigitSteps)
{
    // The value is digits × 10^exponent with the trailing zeros moved into the exponent. The text
    // with 23 decimals ends in one zero, so its exponent is -22, and a 1 followed by 35 zeros
    // becomes 1 with exponent 35. Zero has the exponent 0 whatever was written after the e.
    const struct {
        const char* in;
        const char* digits;
        std::int64_t exponent;
    } cases[] = {
        {"123456789012345678", "123456789012345678", 0},
        {"1234567890123456789", "1234567890123456789", 0},
        {"-0.000000000000000000000000000000000001", "-1", -36},
        {"100000000000000000000000000000000000", "1", 35},
        {"1000000000000000000.000000000000000000", "1", 18},
        {"12345678901234567.89012345678901234567890", "123456789012345678901234567890123456789", -22},
        {"9223372036854775808", "9223372036854775808", 0},
        {"-9223372036854775808e-3", "-9223372036854775808", -3},
        {"9999999999999999999999999999999999999e2", "9999999999999999999999999999999999999", 2},
        {"0.000000000000000000000000000000000000e5", "0", 0},
        {"-120000000000000000000000000000000000000", "-12", 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const std::optional<mesh::exact::Decimal> d = mesh::exact::readDecimal(c.in);
        // ASSERT, because the lines below reach into the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->digits.text(), c.digits);
        EXPECT_EQ(d->exponent, c.exponent);
    }
}

// Random pairs of 64-bit values, drawn so that the edges come up often, against the same
// operations on 128-bit machine integers; then products near 2^126 divided by a 64-bit value.
TEST(BigInteger, AgreesWithMachineArithmeticOnRandomPairs)
{
    // The fixed seed makes each run draw the same numbers, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    // The braces around 1 make the shift a 64-bit one; shifting a plain int by 32 is undefined.
    const std::int64_t edges[] = {0, 1, -1, 2, -2, INT64_MAX, INT64_MIN, INT64_MAX - 1, INT64_MIN + 1,
                                  std::int64_t{1} << 32, -(std::int64_t{1} << 32), (std::int64_t{1} << 32) - 1,
                                  std::int64_t{1} << 31, -(std::int64_t{1} << 31), 960, 640};
    // The two lowest bits choose the kind of value, and the other bits supply it, so the choice
    // does not show in the result. The kinds are one of the listed edges, a small number from
    // -1000 to 999, a signed 32-bit number, and any 64-bit number.
    const auto draw = [&]() -> std::int64_t {
        const std::uint64_t bits = random();
        switch (bits % 4) {
        case 0:
            return edges[(bits >> 8) % std::size(edges)];
        case 1:
            return static_cast<std::int64_t>(bits >> 2) % 2000 - 1000;
        case 2:
            return static_cast<std::int32_t>(bits >> 16);
        default:
            // Needs a new draw: the two lowest bits of the first one are known to be set here, so
            // using it would give only numbers ending in these bits.
            return static_cast<std::int64_t>(random());
        }
    };
    for (int i = 0; i < 20000; ++i) {
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order.
        const std::int64_t a = draw();
        const std::int64_t b = draw();
        const std::int64_t c = draw();
        SCOPED_TRACE(wideText(a) + ", " + wideText(b) + ", " + wideText(c));
        // Widened before any arithmetic, since a sum or product of the 64-bit values could
        // overflow before it reached the wide type.
        const Wide wa = a;
        const Wide wb = b;
        ASSERT_EQ((Int(a) + Int(b)).text(), wideText(wa + wb));
        ASSERT_EQ((Int(a) - Int(b)).text(), wideText(wa - wb));
        ASSERT_EQ((Int(a) * Int(b)).text(), wideText(wa * wb));
        ASSERT_EQ((-Int(a)).text(), wideText(-wa));
        // The difference of the two comparisons gives 1, 0 or -1; for 5 and 9 it is 0 - 1 = -1.
        // Subtracting b from a could overflow.
        ASSERT_EQ(compare(Int(a), Int(b)), (a > b) - (a < b));
        const Wide sum = wa + wb;
        // A sum that comes back into the 64-bit range must be reported as fitting, and one outside
        // it must not.
        ASSERT_EQ((Int(a) + Int(b)).toInt64().has_value(), sum >= INT64_MIN && sum <= INT64_MAX);
        // Zero is among the edges and comes up often, and neither side can divide by it.
        if (b != 0) {
            ASSERT_EQ(floorDiv(Int(a), Int(b)).text(), wideText(floorWide(wa, wb)));
            ASSERT_EQ(ceilDiv(Int(a), Int(b)).text(), wideText(ceilWide(wa, wb)));
        }
        // At most about 2^126 + 2^63 in magnitude, so the machine's 128 bits hold the same value
        // exactly.
        const Int large = Int(a) * Int(b) + Int(c);
        const Wide wideLarge = wa * wb + c;
        ASSERT_EQ(large.text(), wideText(wideLarge));
        // Dividing by the unrelated c can give a quotient far beyond 64 bits, for instance when c
        // is 1.
        if (c != 0) {
            ASSERT_EQ(floorDiv(large, Int(c)).text(), wideText(floorWide(wideLarge, c)));
            ASSERT_EQ(ceilDiv(large, Int(c)).text(), wideText(ceilWide(wideLarge, c)));
        }
        // Dividing by the factor b leads back to the neighbourhood of a, with c deciding the rest:
        // 3 × 10 + 7 by 10 has the floor 3.
        if (b != 0) {
            ASSERT_EQ(floorDiv(large, Int(b)).text(), wideText(floorWide(wideLarge, wb)));
            // The divisor is negated after the conversion, because -b in 64 bits would overflow
            // for INT64_MIN, which is one of the edges.
            ASSERT_EQ(ceilDiv(large, -Int(b)).text(), wideText(ceilWide(wideLarge, -wb)));
        }
    }
}

} // namespace
