// Decimal degrees as a GPS or GIS column writes them, read exactly: no rounding happens until a
// caller asks for a double or for a whole number of cells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::cli {

struct DecimalDegrees {
    std::int64_t whole = 0; // the digits before the point
    std::string fraction;   // the digits after it, without trailing zeros

    // floor(value × factor), exact. factor is positive and below 10^9.
    std::int64_t floorTimes(std::int64_t factor) const;
    // The double nearest to the value, a tie to the even neighbour; exact for texts of any length.
    double nearestDouble() const;
};

// Reads one decimal-degree text. Accepted, and nothing else: surrounding characters at or
// below U+0020; an optional "+"; digits; optionally "." and digits; at least one digit in all.
// A sign "-", an exponent, a decimal comma, a degree sign or a hemisphere letter make it fail,
// and so does a value of `limit` degrees or more.
std::optional<DecimalDegrees> readDecimalDegrees(std::u16string_view text, std::int64_t limit);

} // namespace mesh::cli
