// The pieces of the four-decimal text below its digit rule, open to the tests: the 18-digit
// decimal image of a double by the exact big-integer route and by the 64-bit integer route of the
// everyday magnitudes, and the wide product the latter is built on.
#pragma once

#include <cstdint>
#include <optional>

namespace mesh::detail {

// |x| ~ digits * 10^(k - 18): digits is |x| * 10^(18 - k) rounded to the 64-bit significand, then
// to a whole number (ties to even both times), divided by ten the same way when the estimate k
// was one short. k + 4 digits are kept by the caller.
struct DecimalImage {
    std::uint64_t digits = 0;
    std::int64_t k = 0;
    friend bool operator==(const DecimalImage&, const DecimalImage&) = default;
};

// Any finite nonzero x, on big integers. Zero, infinities and NaN give digits 0 and k 0.
DecimalImage decimalImageExact(double x);

// The same image from 64- and 128-bit integer arithmetic when 10^(18 - k) = 5^n * 2^n with
// 0 <= n <= 27, which is |x| from 2^-33 to 2^60 (about 1.2e-10 to 1.2e18); nothing for every
// other x, zero, infinities and NaN.
std::optional<DecimalImage> decimalImageFast(double x);

// The full 128-bit product of two 64-bit values, from 32-bit halves so that no compiler extension
// is needed.
struct Uint128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend bool operator==(const Uint128&, const Uint128&) = default;
};
Uint128 multiplyWide(std::uint64_t a, std::uint64_t b);

} // namespace mesh::detail
