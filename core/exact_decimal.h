// Exact decimal numbers as GIS files write them, and the signed whole numbers of any size that
// the exact geometry of cells, boxes and polygons needs.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mesh::exact {

struct Decimal;

// A signed integer of any size; every operation is exact. A value that fits in 64 bits is held
// inline and its +, -, *, division, comparison, copy and destruction are machine operations that
// allocate nothing (a CSV reader makes millions of them); a larger one is a sign and a magnitude
// that only the model's own code sees. The overflow checks are the GCC and Clang builtins, which
// compile to the flag test after the machine operation.
class Int {
public:
    Int() = default;
    Int(std::int64_t v) : small_(v) {} // NOLINT: implicit from machine integers keeps formulas readable
    Int(const Int& other) : small_(other.small_), large_(other.large_ ? copyOf(*other.large_) : nullptr) {}
    Int(Int&& other) noexcept : small_(other.small_), large_(std::exchange(other.large_, nullptr)) {}
    Int& operator=(const Int& other)
    {
        if (!large_ && !other.large_)
            small_ = other.small_;
        else if (this != &other)
            *this = Int(other);
        return *this;
    }
    Int& operator=(Int&& other) noexcept
    {
        std::swap(small_, other.small_);
        std::swap(large_, other.large_);
        return *this;
    }
    ~Int()
    {
        if (large_)
            release(large_);
    }

    static Int powerOfTen(std::int64_t n); // n >= 0

    int sign() const { return (small_ > 0) - (small_ < 0); }
    bool isZero() const { return small_ == 0; }
    // The value when it fits in 64 bits.
    std::optional<std::int64_t> toInt64() const
    {
        return isSmall() ? std::optional<std::int64_t>(small_) : std::nullopt;
    }
    // Decimal digits with "-" in front of a negative value.
    std::string text() const;
    // Bits of the magnitude up to its highest set one; 0 for zero.
    std::int64_t bitLength() const;
    // The double nearest this / denominator (denominator > 0), rounded once: equal ratios of
    // different terms give the same double. Beyond the double's range, an infinity.
    double nearestRatio(const Int& denominator) const;

    friend Int operator+(const Int& a, const Int& b)
    {
        std::int64_t r = 0;
        if (a.isSmall() && b.isSmall() && !__builtin_add_overflow(a.small_, b.small_, &r))
            return r;
        return sumLarge(a, b, false);
    }
    friend Int operator-(const Int& a, const Int& b)
    {
        std::int64_t r = 0;
        if (a.isSmall() && b.isSmall() && !__builtin_sub_overflow(a.small_, b.small_, &r))
            return r;
        return sumLarge(a, b, true);
    }
    friend Int operator*(const Int& a, const Int& b)
    {
        std::int64_t r = 0;
        if (a.isSmall() && b.isSmall() && !__builtin_mul_overflow(a.small_, b.small_, &r))
            return r;
        return productLarge(a, b);
    }
    Int operator-() const
    {
        if (isSmall() && small_ != INT64_MIN)
            return -small_;
        return sumLarge(Int(), *this, true);
    }
    Int& operator+=(const Int& b) { return *this = *this + b; }
    // floor(a / b) and ceil(a / b); b is not zero.
    friend Int floorDiv(const Int& a, const Int& b)
    {
        assert(!b.isZero());
        if (a.isSmall() && b.isSmall() && !(a.small_ == INT64_MIN && b.small_ == -1)) {
            // Division truncates toward zero: a negative quotient with a remainder is one lower.
            const bool lower = a.small_ % b.small_ != 0 && (a.small_ < 0) != (b.small_ < 0);
            return a.small_ / b.small_ - (lower ? 1 : 0);
        }
        return quotientLarge(a, b, false);
    }
    friend Int ceilDiv(const Int& a, const Int& b)
    {
        assert(!b.isZero());
        if (a.isSmall() && b.isSmall() && !(a.small_ == INT64_MIN && b.small_ == -1)) {
            const bool higher = a.small_ % b.small_ != 0 && (a.small_ < 0) == (b.small_ < 0);
            return a.small_ / b.small_ + (higher ? 1 : 0);
        }
        return quotientLarge(a, b, true);
    }
    // -1, 0 or 1.
    friend int compare(const Int& a, const Int& b)
    {
        if (a.isSmall() && b.isSmall())
            return (a.small_ > b.small_) - (a.small_ < b.small_);
        return compareLarge(a, b);
    }
    friend bool operator==(const Int& a, const Int& b) { return compare(a, b) == 0; }
    friend bool operator<(const Int& a, const Int& b) { return compare(a, b) < 0; }
    friend bool operator<=(const Int& a, const Int& b) { return compare(a, b) <= 0; }

private:
    // The magnitude of a value beyond 64 bits, and the model's own access to it; both are
    // defined in core/internal/exact_int.h, so no presenter compiles the long arithmetic.
    struct Magnitude;
    friend struct IntParts;
    bool isSmall() const { return large_ == nullptr; }
    bool isNegative() const { return small_ < 0; }
    static Magnitude* copyOf(const Magnitude& magnitude);
    static void release(Magnitude* magnitude);
    // What the machine operations above could not hold, on sign and magnitude.
    static Int sumLarge(const Int& a, const Int& b, bool subtract);
    static Int productLarge(const Int& a, const Int& b);
    static Int quotientLarge(const Int& a, const Int& b, bool ceiling);
    static int compareLarge(const Int& a, const Int& b);

    // The value while large_ is null. Otherwise the value lies outside 64 bits: small_ is its
    // sign (-1 or 1) and *large_ its magnitude, owned by this Int alone. Each value has just one
    // form, so the small path never has to look at the large one, and sign() and isZero() read
    // small_ in either form.
    std::int64_t small_ = 0;
    Magnitude* large_ = nullptr;
};

Int floorDiv(const Int& a, const Int& b);

// floor(a / b) of machine integers, b > 0: the one floor of a division for every caller that
// has no big numbers.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b < 0 ? 1 : 0); // with b > 0 the remainder is negative only below a multiple
}
Int ceilDiv(const Int& a, const Int& b);

// The exact value digits × 10^exponent of a decimal text.
struct Decimal {
    Int digits;
    std::int64_t exponent = 0;

    // floor(value × numerator / denominator), exactly (denominator > 0); in machine integers
    // whenever the value's digits allow.
    Int floorRatio(std::int64_t numerator, std::int64_t denominator) const;
    // floor(value × factor).
    Int floorTimes(std::int64_t factor) const { return floorRatio(factor, 1); }
    // The value scaled to whole units of 10^-places (requires places >= -exponent).
    Int scaled(std::int64_t places) const;
    // The number of decimal places the value needs (0 for a whole number).
    std::int64_t places() const { return exponent < 0 ? -exponent : 0; }
    // Shortest plain decimal text of the exact value ("-0.5", "12", "0.000125").
    std::string text() const;
    // Whether |value| < 10^power, decided from the sizes of the digits wherever they tell, so
    // that a text of 100,000 digits is placed against a bound without arithmetic on them.
    bool below(std::int64_t power) const;
    // The value, or ±10^power when it lies beyond: what a clamp to the mesh area needs of a
    // value no position can have, without its digits.
    Decimal clamped(std::int64_t power) const;
    friend int compare(const Decimal& a, const Decimal& b);
};

// Reads a number: optional "-" or "+", digits, optionally "." and digits, optionally "e" or "E",
// a sign and digits (the JSON number with a "+" and a leading "." or trailing "." allowed); at
// least one digit before the exponent. Nothing else, no surrounding spaces. An exponent beyond
// ±1000 is refused (its value could not be a position, and its digits would be many). Zeros
// before the first and after the last other digit cost one pass over the text and nothing else:
// they go into the exponent.
std::optional<Decimal> readDecimal(std::string_view text);

// The most significant digits a number of a position or an area may have. Exact arithmetic on a
// number costs the square of its digits (a million took 38 s), and no position needs more than
// the 767 of an exact double; sums of values are not positions and take any number.
inline constexpr std::size_t kMostSignificantDigits = 10000;
// The significant digits of a number's text: from its first nonzero digit to its last, the point
// left out, an exponent not counted. One pass.
std::size_t significantDigits(std::string_view text);

// The exact value of a finite double, digits and all (0.1 is 0.1000000000000000055511151231257827...).
Decimal valueOf(double value);

} // namespace mesh::exact
