// The one arbitrary-precision unsigned integer of the engine (the magnitude of the signed exact
// integers too) and the correctly rounded division that the number parse, the exact degrees and
// the four-decimal text share.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace mesh {

// Unsigned integer of any size in base 2^32, least significant limb first, never with a zero
// top limb (zero has no limbs). Every operation is exact; none wraps.
class BigUint {
public:
    BigUint() = default;
    explicit BigUint(std::uint64_t value);

    static BigUint powerOfTen(std::int64_t n); // n >= 0
    static BigUint powerOfFive(std::int64_t n); // n >= 0

    bool isZero() const { return limbs_.empty(); }
    // Number of bits up to and including the highest set bit; 0 for zero.
    std::int64_t bitLength() const;
    // The value when it is below 2^64.
    std::optional<std::uint64_t> toUint64() const;

    // *this = *this * factor + addend.
    void mulAdd(std::uint32_t factor, std::uint32_t addend = 0);
    // *this = *this * 5^n, n >= 0.
    void mulPowerOfFive(std::int64_t n);
    void shiftLeft(std::int64_t bits);
    void shiftRight(std::int64_t bits);
    void add(const BigUint& other);
    // Requires *this >= other.
    void subtract(const BigUint& other);
    void multiply(const BigUint& other);
    // *this = floor(*this / divisor), and the remainder is returned; divisor is not zero.
    std::uint32_t divide(std::uint32_t divisor);
    BigUint divide(const BigUint& divisor);

    // -1, 0 or 1 as a is below, equal to or above b.
    friend int compare(const BigUint& a, const BigUint& b);
    friend bool operator==(const BigUint&, const BigUint&) = default;

private:
    void trim();
    std::vector<std::uint32_t> limbs_;
};

// A binary floating-point format: `precision` significand bits, the leading bit's exponent
// between minExponent and maxExponent for normal numbers, subnormals below (IEEE style).
struct BinaryFormat {
    int precision; // 1..64
    std::int64_t minExponent;
    std::int64_t maxExponent;
};

inline constexpr BinaryFormat kExtendedFormat{64, -16382, 16383};
inline constexpr BinaryFormat kDoubleFormat{53, -1022, 1023};

// A rounded value significand * 2^exponent. Normal results have the significand's top bit
// (bit precision-1) set; subnormal results have exponent minExponent - (precision - 1) and a
// smaller significand; zero has significand 0 and exponent 0.
struct RoundedBinary {
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
    bool overflow = false; // the rounded value is 2^(maxExponent+1) or more; the rest is unset
};

// num / den * 2^scale2 (den > 0) rounded once to the format, to nearest with ties to even.
// Exact for every input: the quotient bits come from a long division and the rest decides the
// rounding by an exact comparison with half of the divisor.
RoundedBinary roundQuotient(const BigUint& num, const BigUint& den, std::int64_t scale2,
                            const BinaryFormat& format);

} // namespace mesh
