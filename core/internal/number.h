// The decimal number parse, the rounding of the elevation, the exact degrees of a position
// and the four-decimal fixed-point text: the arithmetic every mesh code depends on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mesh {

// A number in the floating-point format with a 64-bit significand (the x87 extended format),
// held as integers so that nothing depends on what `long double` is on a compiler:
// value = (negative ? -1 : 1) * significand * 2^exponent. Zero has significand 0.
// The format's range: finite values below 2^16384; subnormals down to 2^-16445.
// parseNumber gives one form per value, so == compares values: a normal number has the
// significand's top bit set and an exponent from -16445 to 16320; a subnormal has exponent
// -16445 and a significand below 2^63; zero has exponent 0 and keeps the sign of its text.
struct Extended {
    bool negative = false;
    std::uint64_t significand = 0;
    std::int32_t exponent = 0;

    bool isZero() const { return significand == 0; }
    friend bool operator==(const Extended&, const Extended&) = default;
};

// Parses a decimal number text. Accepted, and nothing else:
//   spaces (U+0020 only); an optional sign; digits; optionally decimalSeparator and digits
//   (at least one digit or the separator must be there: "5", "5.", ".5" and "." are numbers,
//   "", "+" and "  " are not); optionally E or e, an optional sign and digits, where none
//   means 0 and a digit read while the exponent is already 500 or more fails the text;
//   trailing spaces; the end.
// The value is the text's exact decimal value rounded once, to nearest with ties to even, to
// the 64-bit-significand format (subnormals included, so a tiny value may become zero).
// Throws EngineError naming the text when the form is wrong or the value overflows the format.
// Texts of any length are accepted and cost time linear in their length.
Extended parseNumber(std::u16string_view text, char16_t decimalSeparator);

// The same parse as a value: the fault instead of an exception. Never throws but for allocation
// failure; value is meaningful only without a fault.
enum class NumberFault { None, NotANumber, OutOfRange };
struct NumberRead {
    Extended value;
    NumberFault fault = NumberFault::None;
};
NumberRead readNumber(std::u16string_view text, char16_t decimalSeparator);

// Rounds to the nearest whole number, a half to the even neighbour (-0.5 gives 0).
// Throws EngineError when the result lies outside the signed 64-bit range (-2^63 itself is in).
// Any significand and exponent are accepted, not only the form parseNumber gives.
std::int64_t roundHalfEven(const Extended& x);
// The same rounding, none outside the signed 64-bit range instead of the exception.
std::optional<std::int64_t> roundHalfEvenChecked(const Extended& x);

// The double nearest (ties to even) to the exact value of d + m / 60 + s / 360000.
// Exact for every input, not only for whole numbers. A sum that is exactly zero gives +0; a
// value beyond the double range gives an infinity of its sign, a tiny one a subnormal or a zero
// of its sign. Throws EngineError only for a piece with an exponent beyond +-20000, which no
// value of the format has.
double degreesFromParts(const Extended& d, const Extended& m, const Extended& s);

} // namespace mesh
