// Exact decimal numbers as GIS files write them, and the signed whole numbers of any size that
// the exact geometry of cells, boxes and polygons needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::exact {

// A signed integer of any size (magnitude in base 2^32, least significant limb first).
class Int {
public:
    Int() = default;
    Int(std::int64_t v); // NOLINT: implicit from machine integers keeps formulas readable

    static Int powerOfTen(std::int64_t n); // n >= 0

    int sign() const { return limbs_.empty() ? 0 : (negative_ ? -1 : 1); }
    bool isZero() const { return limbs_.empty(); }
    // The value when it fits in 64 bits.
    std::optional<std::int64_t> toInt64() const;
    // Decimal digits with "-" in front of a negative value.
    std::string text() const;

    friend Int operator+(const Int& a, const Int& b);
    friend Int operator-(const Int& a, const Int& b);
    friend Int operator*(const Int& a, const Int& b);
    Int operator-() const;
    Int& operator+=(const Int& b) { return *this = *this + b; }
    // floor(a / b) and ceil(a / b); b is not zero.
    friend Int floorDiv(const Int& a, const Int& b);
    friend Int ceilDiv(const Int& a, const Int& b);
    // -1, 0 or 1.
    friend int compare(const Int& a, const Int& b);
    friend bool operator==(const Int& a, const Int& b) { return compare(a, b) == 0; }
    friend bool operator<(const Int& a, const Int& b) { return compare(a, b) < 0; }
    friend bool operator<=(const Int& a, const Int& b) { return compare(a, b) <= 0; }

private:
    static int compareMagnitude(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
    void trim();
    std::vector<std::uint32_t> limbs_;
    bool negative_ = false;
};

Int floorDiv(const Int& a, const Int& b);
Int ceilDiv(const Int& a, const Int& b);

// The exact value digits × 10^exponent of a decimal text.
struct Decimal {
    Int digits;
    std::int64_t exponent = 0;

    // floor(value × factor) and ceil(value × factor) for a positive factor.
    Int floorTimes(std::int64_t factor) const;
    // The value scaled to whole units of 10^-places (requires places >= -exponent).
    Int scaled(std::int64_t places) const;
    // The number of decimal places the value needs (0 for a whole number).
    std::int64_t places() const { return exponent < 0 ? -exponent : 0; }
    // Shortest plain decimal text of the exact value ("-0.5", "12", "0.000125").
    std::string text() const;
    friend int compare(const Decimal& a, const Decimal& b);
};

// Reads a number: optional "-" or "+", digits, optionally "." and digits, optionally "e" or "E",
// a sign and digits (the JSON number with a "+" and a leading "." or trailing "." allowed); at
// least one digit before the exponent. Nothing else, no surrounding spaces. An exponent beyond
// ±1000 is refused (its value could not be a position, and its digits would be many).
std::optional<Decimal> readDecimal(std::string_view text);

} // namespace mesh::exact
