// Exact sums of a table's values: a value read from a field as spreadsheets and people write it,
// and a sum that keeps every digit of every value, in a machine integer while it fits.
#pragma once

#include "core/exact_decimal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mesh::exact {

// A value of a sum: mantissa × 10^-places in a machine integer when its text is plain and short
// (as nearly every value of a table is); otherwise the exact decimal.
struct SumValue {
    std::int64_t mantissa = 0;
    std::int64_t places = 0;
    std::optional<Decimal> exact;
    bool missing = false; // blank or no number: left out of its sum, as SQL's sum leaves out NULL

    // Negative for a whole number with trailing zeros past its digits (1e5 needs -5): a sum of
    // such a value alone stays as short as its text.
    std::int64_t placesNeeded() const { return exact ? -exact->exponent : places; }
};

// What readSumValue keeps from one field to the next, so that a column of millions of values
// allocates once.
struct SumFieldScratch {
    std::string image; // the field in ASCII
    std::string digits; // its text without thousands separators
};

// The value of a field, exactly. Read: readDecimal's numbers ("12", "-2.5", "1e-1000"), with
// blanks (bytes at or below 0x20) around them; thousands separators as spreadsheets show them,
// a first group of one to three digits without a leading zero, then groups of exactly three, an
// optional fraction and no exponent ("1,327", "-1,000", "12,345,678.5"); and the full-width
// forms by the coordinate reader's images (position::fullWidthImage: "１，３２７", "－２．５",
// the ideographic space as a blank). Missing: a blank field and any other text ("abc", "1,32",
// "0,5", "1234,567", "12,345e1", "35°").
SumValue readSumValue(std::string_view field, SumFieldScratch& scratch);

// An exact sum in units of 10^-places, where places is the most decimals of its own values (the
// first value sets it, so it can be below zero): a value of a thousand decimals, or a whole number
// of a hundred thousand zeros, makes its own sum long, and no other. Values that are missing are
// left out. Move only: a sum that has left the machine integer owns its digits.
class Sum {
public:
    void add(const SumValue& v)
    {
        // Nearly every value of a column has the sum's own places and fits beside it.
        std::int64_t r = 0;
        if (seen_ && !big_ && !v.exact && !v.missing && v.places == places_ &&
            !__builtin_add_overflow(small_, v.mantissa, &r)) {
            small_ = r;
            return;
        }
        addAny(v);
    }
    // Whether any value was added: a sum of nothing but missing values is missing itself.
    bool seen() const { return seen_; }
    Decimal value() const { return {big_ ? *big_ : Int(small_), -places_}; }
    // The shortest plain decimal text of the value ("1002.5", "-2500"); empty when nothing was seen.
    std::string text() const { return seen_ ? value().text() : std::string(); }

private:
    void addAny(const SumValue& v);
    void rescale(std::int64_t n);
    void toBig();

    std::int64_t small_ = 0;
    std::int64_t places_ = 0;
    bool seen_ = false;
    std::unique_ptr<Int> big_; // the value, once it has left the machine integer
};

} // namespace mesh::exact
