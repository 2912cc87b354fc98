// The fixed-point text with four decimals of the decimal-degree coordinate line.
//
// The digits come from an 18-digit decimal image of |x| taken in the 64-bit-significand format,
// and its two roundings (to 64 bits, then to a whole number) are part of the result: a double a
// little below a half at the fifth decimal can be lifted onto the half and then round up. Every
// step is done here in exact integer arithmetic and rounded exactly as that format would, so the
// text does not depend on what `long double` is on the compiler. Everyday magnitudes need no more
// than the 128-bit product of the significand and a power of five; the far ends take big integers.
#include "core/internal/number.h"
#include "core/position_model.h"
#include "core/text.h"

#include "core/internal/big_uint.h"

#include "core/internal/number_format_detail.h"

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace mesh {

namespace {

constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;
constexpr int kImageDigits = 18;
// 5^27 is the largest power of five below 2^63: up to there M * 5^n fits in 128 bits.
constexpr int kFastMaxScale = 27;

std::uint64_t powerOfTen(int n) { // 0 <= n <= 19
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kFastMaxScale + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1] * 5;
    }
    return p;
}();

// |x| = significand * 2^exponent2 exactly, with the digit estimate of step 1.
struct Scaled {
    std::uint64_t significand = 0;
    std::int64_t exponent2 = 0;
    std::int64_t k = 0;
};

// Nothing for zero, infinities and NaN.
std::optional<Scaled> scale(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF || (biased == 0 && fraction == 0)) {
        return std::nullopt;
    }
    Scaled s;
    s.significand = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    s.exponent2 = biased == 0 ? -1074 : biased - 1075;
    // Step 1: e = floor(log2 |x|) and the estimate k of the integer digits; 19728 / 65536 is
    // log10(2) rounded down to 16 bits; the shift is the floor of the division (C++20 shifts a
    // negative value arithmetically).
    const std::int64_t e = s.exponent2 + std::bit_width(s.significand) - 1;
    s.k = (e * 19728 >> 16) + 1;
    return s;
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

// value / 2^shift rounded to a whole number, ties to even; 1 <= shift <= 63.
std::uint64_t roundShiftRight(std::uint64_t value, int shift) {
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t rest = value & ((half << 1) - 1);
    std::uint64_t q = value >> shift;
    if (rest > half || (rest == half && (q & 1) != 0)) {
        ++q; // q < 2^63: no wrap
    }
    return q;
}

// y / 10 rounded to the 64-bit significand, then to a whole number (ties to even both times), for
// y >= 10^18. With y = 10q + r the quotient is q + r/10 with q >= 10^17 > 2^56, so its significand
// keeps at least 3 bits below the point: the first rounding moves r/10 by at most 1/16, which
// neither reaches nor crosses a half (r/10 is 0.5 exactly or at least 0.1 away from it) nor the
// next whole number (0.9 + 1/16 < 1). The result is therefore q + r/10 rounded once.
std::uint64_t divideByTenTwice(std::uint64_t y) {
    const std::uint64_t q = y / 10;
    const std::uint64_t r = y % 10;
    return r > 5 || (r == 5 && (q & 1) != 0) ? q + 1 : q;
}

} // namespace

namespace detail {

Uint128 multiplyWide(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;
    const std::uint64_t aLow = a & kLow32;
    const std::uint64_t aHigh = a >> 32;
    const std::uint64_t bLow = b & kLow32;
    const std::uint64_t bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;
    // Everything that lands on bits 32 to 63: three parts below 2^32 each, so the sum stays below
    // 3 * 2^32 and what lies above bit 31 of it carries into the high word.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & kLow32) + (highLow & kLow32);
    Uint128 p;
    p.low = (middle << 32) | (lowLow & kLow32);
    p.high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return p;
}

DecimalImage decimalImageExact(double x) {
    const std::optional<Scaled> scaled = scale(x);
    if (!scaled) {
        return {};
    }
    const Scaled& s = *scaled;
    DecimalImage image;
    image.k = s.k;
    // Step 2: y = |x| * 10^(18 - k), with 10^n = 5^n * 2^n.
    const std::int64_t n = kImageDigits - s.k;
    if (n >= 0) {
        BigUint num(s.significand);
        num.mulPowerOfFive(n);
        image.digits = roundTwice(num, BigUint(1), s.exponent2 + n);
    } else {
        image.digits = roundTwice(BigUint(s.significand), BigUint::powerOfFive(-n), s.exponent2 + n);
    }
    // Step 3: the estimate was one digit short.
    if (image.digits >= kTenTo18) {
        image.digits = roundTwice(BigUint(image.digits), BigUint(10), 0);
        ++image.k;
    }
    return image;
}

// The same roundings as decimalImageExact, on the exact product M * 5^n held in 128 bits.
std::optional<DecimalImage> decimalImageFast(double x) {
    const std::optional<Scaled> s = scale(x);
    if (!s) {
        return std::nullopt;
    }
    const std::int64_t n = kImageDigits - s->k;
    if (n < 0 || n > kFastMaxScale) {
        return std::nullopt;
    }

    // Step 2, first rounding: M * 5^n (below 2^116) to a 64-bit significand * 2^dropped.
    const Uint128 product = multiplyWide(s->significand, kPowersOfFive[static_cast<std::size_t>(n)]);
    std::uint64_t significand = product.low;
    int dropped = 0;
    if (product.high != 0) {
        dropped = std::bit_width(product.high); // 1..52: the dropped bits all lie in the low word
        significand = (product.high << (64 - dropped)) | (product.low >> dropped);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        const std::uint64_t rest = product.low & ((half << 1) - 1);
        if (rest > half || (rest == half && (significand & 1) != 0)) {
            if (significand == ~std::uint64_t{0}) {
                // Carried to 2^64. No significand times 5^n of this range comes within half a unit
                // below a power of two, but the rounding does not rest on that.
                significand = std::uint64_t{1} << 63;
                ++dropped;
            } else {
                ++significand;
            }
        }
    }

    // Step 2, second rounding: significand * 2^(dropped + n + E) to a whole number. In this range
    // the image lies between 10^17 and 2 * 10^18, so the shift stays within 7 bits either way;
    // a shift beyond 63 bits is left to the big integers rather than trusted to that bound.
    const std::int64_t shift = dropped + n + s->exponent2;
    DecimalImage image;
    image.k = s->k;
    if (shift >= 0) {
        if (shift > 63 || significand > (~std::uint64_t{0} >> shift)) {
            return std::nullopt;
        }
        image.digits = significand << shift;
    } else {
        if (shift < -63) {
            return std::nullopt;
        }
        image.digits = roundShiftRight(significand, static_cast<int>(-shift));
    }

    // Step 3: the estimate was one digit short.
    if (image.digits >= kTenTo18) {
        image.digits = divideByTenTwice(image.digits);
        ++image.k;
    }
    return image;
}

} // namespace detail

namespace {

void appendZero(std::u16string& out, char16_t decimalSeparator) {
    const char16_t zero[] = {u'0', decimalSeparator, u'0', u'0', u'0', u'0'};
    out.append(zero, std::size(zero));
}

// The kept digits (ten-thousandths, no leading zeros, at least one) as the fixed-point text.
void appendKept(std::u16string& out, bool negative, std::string_view digits, char16_t decimalSeparator) {
    // Step 5: the kept digits count ten-thousandths.
    const std::size_t zeros = digits.size() < 5 ? 5 - digits.size() : 0;
    const std::size_t point = zeros + digits.size() - 4;
    const std::size_t at = out.size();
    out.resize(at + (negative ? 1 : 0) + zeros + digits.size() + 1);
    char16_t* p = out.data() + at;
    if (negative) {
        *p++ = u'-';
    }
    for (std::size_t i = 0; i < zeros + digits.size(); ++i) {
        if (i == point) {
            *p++ = decimalSeparator;
        }
        *p++ = i < zeros ? u'0' : static_cast<char16_t>(digits[i - zeros]);
    }
}

} // namespace

void appendFourDecimals(std::u16string& out, double x, char16_t decimalSeparator) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const bool negative = (bits >> 63) != 0;
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0x7FF || (bits << 1) == 0) {
        return appendZero(out, decimalSeparator); // zero; infinities and NaN never come here and give zero too
    }
    // Steps 1 to 3: everyday magnitudes on 64-bit integers, the far ends on big integers.
    const std::optional<detail::DecimalImage> fast = detail::decimalImageFast(x);
    const detail::DecimalImage image = fast ? *fast : detail::decimalImageExact(x);
    const std::uint64_t y = image.digits;
    const std::int64_t k = image.k;

    // Step 4: keep the first k + 4 of the 18 digits, rounding at the next one with 5 going up.
    const std::int64_t kept = k + 4;
    if (kept < 0) {
        return appendZero(out, decimalSeparator);
    }
    if (kept <= kImageDigits) {
        const std::uint64_t unit = powerOfTen(static_cast<int>(kImageDigits - kept));
        std::uint64_t value = y / unit;
        if (kept < kImageDigits && (y / (unit / 10)) % 10 >= 5) {
            ++value; // below 10^18, no wrap
        }
        if (value == 0) {
            return appendZero(out, decimalSeparator);
        }
        char digits[kIntTextMax];
        const char* const end = writeInt(digits, value);
        return appendKept(out, negative, std::string_view(digits, static_cast<std::size_t>(end - digits)),
                          decimalSeparator);
    }
    // Beyond 10^14: all 18 digits of the image, then zeros.
    std::string digits;
    appendInt(digits, y);
    digits.append(static_cast<std::size_t>(kept - kImageDigits), '0');
    appendKept(out, negative, digits, decimalSeparator);
}

std::u16string fourDecimals(double x, char16_t decimalSeparator) {
    std::u16string text;
    appendFourDecimals(text, x, decimalSeparator);
    return text;
}

} // namespace mesh
