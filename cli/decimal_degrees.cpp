// Decimal degrees read exactly, and the two roundings the conversion needs.
#include "decimal_degrees.h"

#include "big_uint.h"

#include <cfloat>
#include <cmath>

namespace mesh::cli {

namespace {

// A rounding boundary between two doubles has at most 1075 binary, and so at most 1075 decimal,
// places after the point. Digits past kKeptFraction only tell whether the rest is zero, and one
// digit 1 in their place rounds the same way as all of them.
constexpr std::size_t kKeptFraction = 1100;

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

std::int64_t DecimalDegrees::floorTimes(std::int64_t factor) const
{
    // Up to nine decimals (GPS columns have 6 to 8): the fraction as a whole number of 10^-n,
    // times a factor below 10^9, stays below 10^18, and one division floors it.
    if (fraction.size() <= 9) {
        std::int64_t digits = 0;
        std::int64_t scale = 1;
        for (const char c : fraction) {
            digits = digits * 10 + (c - '0');
            scale *= 10;
        }
        return whole * factor + digits * factor / scale;
    }
    // Long multiplication of the fraction digits by factor, from the last digit: what carries out
    // of the first place is the whole part of fraction × factor.
    std::int64_t carry = 0;
    for (auto it = fraction.rbegin(); it != fraction.rend(); ++it)
        carry = ((*it - '0') * factor + carry) / 10;
    return whole * factor + carry;
}

double DecimalDegrees::nearestDouble() const
{
    // Up to 15 significant digits and 22 decimals (GPS columns have 6 to 8): the digits and 10^n
    // are exact doubles, so one division rounds the exact quotient once, as required (where
    // double arithmetic has no excess precision).
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    if (fraction.size() <= 22) {
        std::uint64_t digits = static_cast<std::uint64_t>(whole);
        bool exact = true;
        for (const char c : fraction) {
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
            if (digits >= (std::uint64_t{1} << 53)) {
                exact = false;
                break;
            }
        }
        if (exact) {
            static constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            return static_cast<double>(digits) / kPowersOfTen[fraction.size()];
        }
    }
#endif
    BigUint numerator(static_cast<std::uint64_t>(whole));
    std::size_t places = 0;
    for (; places < fraction.size() && places < kKeptFraction; ++places)
        numerator.mulAdd(10, static_cast<std::uint32_t>(fraction[places] - '0'));
    if (places < fraction.size()) {
        // The fraction has no trailing zeros, so something nonzero was cut off.
        numerator.mulAdd(10, 1);
        ++places;
    }
    const RoundedBinary r =
        roundQuotient(numerator, BigUint::powerOfTen(static_cast<std::int64_t>(places)), 0, kDoubleFormat);
    // The significand has at most 53 bits and the scaling by a power of two is exact.
    return std::ldexp(static_cast<double>(r.significand), static_cast<int>(r.exponent));
}

std::optional<DecimalDegrees> readDecimalDegrees(std::u16string_view text, std::int64_t limit)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    std::u16string_view t = text.substr(first, last - first);
    if (!t.empty() && t.front() == u'+')
        t.remove_prefix(1);

    DecimalDegrees d;
    std::size_t i = 0;
    bool anyDigit = false;
    for (; i < t.size() && isDigit(t[i]); ++i) {
        anyDigit = true;
        d.whole = d.whole * 10 + (t[i] - u'0');
        if (d.whole >= limit)
            return std::nullopt;
    }
    if (i < t.size() && t[i] == u'.') {
        const std::size_t from = ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        std::size_t to = i;
        while (to > from && t[to - 1] == u'0') // trailing zeros change no value
            --to;
        anyDigit = anyDigit || i > from;
        d.fraction.resize(to - from);
        for (std::size_t k = from; k < to; ++k)
            d.fraction[k - from] = static_cast<char>(t[k]);
    }
    if (!anyDigit || i != t.size())
        return std::nullopt;
    return d;
}

} // namespace mesh::cli
