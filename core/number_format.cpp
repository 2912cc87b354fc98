// The fixed-point text with four decimals of the decimal-degree coordinate line.
//
// The digits come from an 18-digit decimal image of |x| taken in the 64-bit-significand format,
// and its two roundings (to 64 bits, then to a whole number) are part of the result: a double a
// little below a half at the fifth decimal can be lifted onto the half and then round up. Every
// step is done here in exact integer arithmetic and rounded exactly as that format would, so the
// text does not depend on what `long double` is on the compiler.
#include "number.h"

#include "big_uint.h"

#include <bit>
#include <cstdint>
#include <string>

namespace mesh {

namespace {

constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;
constexpr int kImageDigits = 18;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::uint64_t powerOfTen(int n) { // 0 <= n <= 19
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

// num / den * 2^scale2 rounded to the 64-bit significand, then to a whole number (ties to even
// both times). The callers' values lie between 10^16 and 2^64.
std::uint64_t roundTwice(const BigUint& num, const BigUint& den, std::int64_t scale2) {
    const RoundedBinary r = roundQuotient(num, den, scale2, kExtendedFormat);
    Extended e;
    e.significand = r.significand;
    e.exponent = static_cast<std::int32_t>(r.exponent);
    return static_cast<std::uint64_t>(roundHalfEven(e));
}

std::u16string zeroText(char16_t decimalSeparator) {
    return std::u16string(u"0") + decimalSeparator + u"0000";
}

} // namespace

std::u16string fourDecimals(double x, char16_t decimalSeparator) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF || (biased == 0 && fraction == 0)) {
        return zeroText(decimalSeparator); // zero; infinities and NaN never come here and give zero too
    }
    // |x| = significand * 2^exponent2 exactly.
    const std::uint64_t significand = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const std::int64_t exponent2 = biased == 0 ? -1074 : biased - 1075;

    // Step 1: e = floor(log2 |x|) and the estimate k of the integer digits; 19728 / 65536 is
    // log10(2) rounded down to 16 bits.
    const std::int64_t e = exponent2 + std::bit_width(significand) - 1;
    std::int64_t k = floorDiv(e * 19728, 65536) + 1;

    // Step 2: y = |x| * 10^(18 - k), with 10^n = 5^n * 2^n.
    const std::int64_t n = kImageDigits - k;
    std::uint64_t y = 0;
    if (n >= 0) {
        BigUint num(significand);
        num.mulPowerOfFive(n);
        y = roundTwice(num, BigUint(1), exponent2 + n);
    } else {
        y = roundTwice(BigUint(significand), BigUint::powerOfFive(-n), exponent2 + n);
    }

    // Step 3: the estimate was one digit short.
    if (y >= kTenTo18) {
        y = roundTwice(BigUint(y), BigUint(10), 0);
        ++k;
    }

    // Step 4: keep the first k + 4 of the 18 digits, rounding at the next one with 5 going up.
    const std::int64_t kept = k + 4;
    if (kept < 0) {
        return zeroText(decimalSeparator);
    }
    std::string digits;
    if (kept <= kImageDigits) {
        const std::uint64_t unit = powerOfTen(static_cast<int>(kImageDigits - kept));
        std::uint64_t value = y / unit;
        if (kept < kImageDigits && (y / (unit / 10)) % 10 >= 5) {
            ++value; // below 10^18, no wrap
        }
        for (; value != 0; value /= 10) {
            digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        }
    } else {
        for (std::uint64_t value = y; value != 0; value /= 10) {
            digits.insert(digits.begin(), static_cast<char>('0' + value % 10));
        }
        digits.append(static_cast<std::size_t>(kept - kImageDigits), '0');
    }
    if (digits.empty()) {
        return zeroText(decimalSeparator);
    }

    // Step 5: the kept digits count ten-thousandths.
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    std::u16string text;
    text.reserve(digits.size() + 2);
    if (negative) {
        text += u'-';
    }
    const std::size_t point = digits.size() - 4;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i == point) {
            text += decimalSeparator;
        }
        text += static_cast<char16_t>(digits[i]);
    }
    return text;
}

} // namespace mesh
