// The exact decimal degrees of a position from its degrees, minutes and hundredths of seconds.
#include "core/internal/number.h"

#include "core/angle_units.h"
#include "core/internal/big_uint.h"
#include "core/internal/engine_error.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

namespace mesh {

namespace {

// Hundredths of a second per degree and per minute: d + m/60 + s/360000 = (360000d + 6000m + s) / 360000.
constexpr auto kPerDegree = static_cast<std::uint32_t>(units::kHundredthsPerDegree);
constexpr auto kPerMinute = static_cast<std::uint32_t>(units::kHundredthsPerMinute);

// Values of the format have exponents between -16445 and 16320; anything far outside is not a
// value the parse can give, and would only cost memory.
constexpr std::int32_t kExponentLimit = 20000;

// x as a whole number when it is one and |x| < 2^40.
bool smallWholeNumber(const Extended& x, std::int64_t& out) {
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 40;
    std::uint64_t magnitude = 0;
    if (x.significand == 0) {
        magnitude = 0;
    } else if (x.exponent >= 0) {
        if (x.exponent >= 40 || x.significand >= (kLimit >> x.exponent)) {
            return false;
        }
        magnitude = x.significand << x.exponent;
    } else {
        if (x.exponent <= -64) {
            return false; // nonzero and below 1
        }
        const int drop = -x.exponent;
        if ((x.significand & ((std::uint64_t{1} << drop) - 1)) != 0) {
            return false;
        }
        magnitude = x.significand >> drop;
        if (magnitude >= kLimit) {
            return false;
        }
    }
    out = x.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

double doubleFromRounded(const RoundedBinary& r, bool negative) {
    std::uint64_t bits = 0;
    if (r.overflow) {
        bits = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    } else if (r.significand >= (std::uint64_t{1} << 52)) {
        // Normal: the biased exponent field holds lsb + 52 + 1023, the leading bit is implicit.
        bits = (static_cast<std::uint64_t>(r.exponent + 1075) << 52) | (r.significand - (std::uint64_t{1} << 52));
    } else {
        bits = r.significand; // subnormal (exponent -1074) or zero
    }
    if (negative) {
        bits |= std::uint64_t{1} << 63;
    }
    return std::bit_cast<double>(bits);
}

} // namespace

double degreesFromParts(const Extended& d, const Extended& m, const Extended& s) {
    const Extended* const parts[3] = {&d, &m, &s};
    const std::uint32_t factors[3] = {kPerDegree, kPerMinute, 1};

    // Whole pieces give a whole number of hundredths; below 2^53 it is an exact double and one
    // division rounds it correctly (where double arithmetic has no excess precision).
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
    {
        std::int64_t w[3] = {};
        if (smallWholeNumber(d, w[0]) && smallWholeNumber(m, w[1]) && smallWholeNumber(s, w[2])) {
            const std::int64_t n = w[0] * kPerDegree + w[1] * kPerMinute + w[2];
            constexpr std::int64_t kExactLimit = std::int64_t{1} << 53;
            if (n >= -kExactLimit && n <= kExactLimit) {
                return static_cast<double>(n) / static_cast<double>(kPerDegree);
            }
        }
    }
#endif

    // Exactly: sum = sum of factor_i * significand_i * 2^(exponent_i - low), value = sum * 2^low / 360000.
    bool any = false;
    std::int32_t low = 0;
    for (const Extended* x : parts) {
        if (x->significand == 0) {
            continue;
        }
        if (x->exponent < -kExponentLimit || x->exponent > kExponentLimit) {
            throw EngineError("Degree piece outside the range of the 64-bit-significand format");
        }
        low = any ? std::min(low, x->exponent) : x->exponent;
        any = true;
    }
    if (!any) {
        return 0.0;
    }
    BigUint positive;
    BigUint negative;
    for (int i = 0; i < 3; ++i) {
        const Extended& x = *parts[i];
        if (x.significand == 0) {
            continue;
        }
        BigUint term(x.significand);
        term.mulAdd(factors[i]);
        term.shiftLeft(x.exponent - low);
        (x.negative ? negative : positive).add(term);
    }
    const int order = compare(positive, negative);
    if (order == 0) {
        return 0.0;
    }
    BigUint sum = order > 0 ? positive : negative;
    sum.subtract(order > 0 ? negative : positive);
    const RoundedBinary r = roundQuotient(sum, BigUint(kPerDegree), low, kDoubleFormat);
    return doubleFromRounded(r, order < 0);
}

} // namespace mesh
