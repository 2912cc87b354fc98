// The decimal number parse into the 64-bit-significand format, and the rounding to a whole number.
#include "core/internal/number.h"

#include "core/internal/big_uint.h"
#include "core/internal/engine_error.h"
#include "core/text.h"

#include <bit>
#include <limits>
#include <optional>
#include <string>

namespace mesh {

namespace {

// A rounding boundary of the 64-bit-significand format (a value or a midpoint between two) has at
// most about 11520 significant decimal digits: the smallest, m * 2^-16446 with m below 2^65, is
// m * 5^16446 / 10^16446. Digits past the first kKeptDigits therefore only tell whether the rest
// is zero, and one digit 1 in their place rounds the same way as all of them.
constexpr std::int64_t kKeptDigits = 12000;

// Beyond these decimal exponents of the leading digit the value is surely out of the format:
// 10^4933 exceeds the largest finite value (about 1.19 * 10^4932), and 10^-4951 is below half of
// the smallest subnormal (2^-16446, about 1.82 * 10^-4951).
constexpr std::int64_t kOverflowLead = 4933;
constexpr std::int64_t kZeroLead = -4952;

constexpr std::size_t kQuotedUnits = 40;

// The text for the error message, shortened: a pasted text can be megabytes long. A surrogate
// pair cut in half at the end becomes U+FFFD.
std::string quoted(std::u16string_view text) {
    std::string out = "\"" + toUtf8(text.substr(0, kQuotedUnits));
    if (text.size() > kQuotedUnits) {
        out += "...";
    }
    out += '"';
    return out;
}

[[noreturn]] void notANumber(std::u16string_view text) {
    throw EngineError("Not a number: " + quoted(text));
}

[[noreturn]] void outOfRange(std::u16string_view text) {
    throw EngineError("Number out of range: " + quoted(text));
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The significant digits of a decimal text: value = digits * 10^exponent10, where digits holds
// no leading and no trailing zero (empty for zero), at most kKeptDigits + 1 of them.
struct DecimalDigits {
    std::string digits;
    std::int64_t exponent10 = 0;
};

Extended fromRounded(const RoundedBinary& r, bool negative) {
    Extended x;
    x.negative = negative;
    if (r.significand != 0) {
        x.significand = r.significand;
        x.exponent = static_cast<std::int32_t>(r.exponent);
    }
    return x;
}

// The value digits * 10^exponent10 rounded once to the 64-bit-significand format.
RoundedBinary roundDecimal(const DecimalDigits& d) {
    const auto n = static_cast<std::int64_t>(d.digits.size());
    const std::int64_t x = d.exponent10;

    // Whole numbers below 2^64 are exact without big integers.
    if (n <= 19 && x >= 0 && x <= 19) {
        std::uint64_t v = 0;
        for (char c : d.digits) {
            v = v * 10 + static_cast<std::uint64_t>(c - '0');
        }
        bool fits = true;
        for (std::int64_t i = 0; i < x && fits; ++i) {
            fits = v <= std::numeric_limits<std::uint64_t>::max() / 10;
            v *= 10;
        }
        if (fits) {
            const int zeros = std::countl_zero(v);
            RoundedBinary r;
            r.significand = v << zeros;
            r.exponent = -zeros;
            return r;
        }
    }

    BigUint num;
    std::size_t i = 0;
    while (i < d.digits.size()) {
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (int k = 0; k < 9 && i < d.digits.size(); ++k, ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(d.digits[i] - '0');
            scale *= 10;
        }
        num.mulAdd(scale, chunk);
    }
    // 10^x = 5^x * 2^x: only the power of five needs big digits.
    if (x >= 0) {
        num.mulPowerOfFive(x);
        return roundQuotient(num, BigUint(1), x, kExtendedFormat);
    }
    return roundQuotient(num, BigUint::powerOfFive(-x), x, kExtendedFormat);
}

// The pieces of a typed position are short runs of digits: exact integers below 10^19, which
// need none of the general machinery. Gives what the general path gives for the same text.
bool parsePlainDigits(std::u16string_view text, Extended& out) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    std::uint64_t v = 0;
    for (const char16_t c : text) {
        if (!isDigit(c)) {
            return false;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - u'0');
    }
    out = Extended{};
    if (v != 0) {
        const int zeros = std::countl_zero(v);
        out.significand = v << zeros;
        out.exponent = -zeros;
    }
    return true;
}

} // namespace

NumberRead readNumber(std::u16string_view text, char16_t decimalSeparator) {
    NumberRead read;
    if (parsePlainDigits(text, read.value)) {
        return read;
    }
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    DecimalDigits d;
    bool sticky = false;         // a nonzero digit past the kept ones
    std::int64_t pointShift = 0; // significant digits before the separator, less leading fraction zeros
    std::int64_t significant = 0;
    std::int64_t pendingZeros = 0; // zeros after the last nonzero kept digit
    bool anyMantissa = false;

    const auto takeDigit = [&](char16_t c, bool inFraction) {
        anyMantissa = true;
        if (significant == 0 && c == u'0') {
            if (inFraction) {
                --pointShift;
            }
            return;
        }
        ++significant;
        if (!inFraction) {
            ++pointShift;
        }
        if (significant > kKeptDigits) {
            sticky = sticky || c != u'0';
            return;
        }
        if (c == u'0') {
            ++pendingZeros;
        } else {
            d.digits.append(static_cast<std::size_t>(pendingZeros), '0');
            pendingZeros = 0;
            d.digits += static_cast<char>(c);
        }
    };

    while (i < size && isDigit(text[i])) {
        takeDigit(text[i++], false);
    }
    if (i < size && text[i] == decimalSeparator) {
        anyMantissa = true;
        ++i;
        while (i < size && isDigit(text[i])) {
            takeDigit(text[i++], true);
        }
    }
    if (!anyMantissa) {
        read.fault = NumberFault::NotANumber;
        return read;
    }

    std::int64_t exponent = 0;
    if (i < size && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        while (i < size && isDigit(text[i])) {
            if (exponent >= 500) {
                read.fault = NumberFault::NotANumber;
                return read;
            }
            exponent = exponent * 10 + (text[i++] - u'0');
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    while (i < size && text[i] == u' ') {
        ++i;
    }
    if (i != size) {
        read.fault = NumberFault::NotANumber;
        return read;
    }

    Extended zero;
    zero.negative = negative;
    if (significant == 0) {
        read.value = zero;
        return read;
    }
    // Decimal exponent of the leading digit, counted before any digit was dropped.
    const std::int64_t leading = pointShift - 1 + exponent;
    if (leading >= kOverflowLead) {
        read.fault = NumberFault::OutOfRange;
        return read;
    }
    if (leading <= kZeroLead) {
        read.value = zero;
        return read;
    }
    if (sticky) {
        d.digits.append(static_cast<std::size_t>(pendingZeros), '0');
        d.digits += '1';
    }
    d.exponent10 = leading + 1 - static_cast<std::int64_t>(d.digits.size());

    const RoundedBinary r = roundDecimal(d);
    if (r.overflow) {
        read.fault = NumberFault::OutOfRange;
        return read;
    }
    read.value = fromRounded(r, negative);
    return read;
}

Extended parseNumber(std::u16string_view text, char16_t decimalSeparator) {
    const NumberRead read = readNumber(text, decimalSeparator);
    switch (read.fault) {
    case NumberFault::None: break;
    case NumberFault::NotANumber: notANumber(text);
    case NumberFault::OutOfRange: outOfRange(text);
    }
    return read.value;
}

std::optional<std::int64_t> roundHalfEvenChecked(const Extended& x) {
    if (x.significand == 0) {
        return 0;
    }
    std::uint64_t magnitude = 0; // |x| rounded, valid unless tooLarge
    bool tooLarge = false;
    if (x.exponent >= 0) {
        tooLarge = x.exponent >= 64 || x.significand > (std::numeric_limits<std::uint64_t>::max() >> x.exponent);
        if (!tooLarge) {
            magnitude = x.significand << x.exponent;
        }
    } else if (x.exponent >= -64) {
        const int drop = -x.exponent;
        const std::uint64_t whole = drop == 64 ? 0 : x.significand >> drop;
        const std::uint64_t fraction = drop == 64 ? x.significand : x.significand & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        magnitude = whole;
        if (fraction > half || (fraction == half && (whole & 1) != 0)) {
            ++magnitude; // whole is below 2^63 here, no wrap
        }
    } // else |x| < 2^64 * 2^-65 = 1/2: magnitude 0

    constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;
    if (tooLarge || magnitude > kTwoTo63 || (magnitude == kTwoTo63 && !x.negative)) {
        return std::nullopt;
    }
    if (!x.negative) {
        return static_cast<std::int64_t>(magnitude);
    }
    if (magnitude == kTwoTo63) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return -static_cast<std::int64_t>(magnitude);
}

std::int64_t roundHalfEven(const Extended& x) {
    const std::optional<std::int64_t> rounded = roundHalfEvenChecked(x);
    if (!rounded) {
        throw EngineError("Number out of the 64-bit integer range for rounding");
    }
    return *rounded;
}

} // namespace mesh
