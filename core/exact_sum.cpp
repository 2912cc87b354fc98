// The values of a sum read from their fields, and the exact sum of them.
#include "core/exact_sum.h"

#include "core/position_text.h"
#include "core/text.h"

#include <algorithm>
#include <cstdint>

namespace mesh::exact {

namespace {

SumValue missingValue()
{
    SumValue v;
    v.missing = true;
    return v;
}

// Optional sign, at most 18 digits with an optional point, in a machine integer: no overflow, no
// exponent. Any other text is readDecimal's.
SumValue readValue(std::string_view s)
{
    SumValue v;
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            if (++digits > 18)
                break; // the general reader takes it
            v.mantissa = v.mantissa * 10 + (s[i] - '0');
            v.places += point ? 1 : 0;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (i == s.size() && digits > 0 && digits <= 18) {
        v.mantissa = negative ? -v.mantissa : v.mantissa;
        return v;
    }
    auto d = readDecimal(s);
    if (!d)
        return missingValue();
    SumValue big;
    big.exact = std::move(*d);
    return big;
}

// The ASCII image of a field with characters beyond ASCII, each full-width form by its image;
// false for any other character: the field is no number.
bool asciiImage(std::string_view s, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Character c = readUtf8(s, i);
        if (c.length == 0 || c.length == std::string_view::npos)
            return false;
        i += c.length;
        if (c.value < 0x80) {
            out += static_cast<char>(c.value);
            continue;
        }
        const char image = position::fullWidthImage(c.value);
        if (image == '\0')
            return false;
        out += image;
    }
    return true;
}

// The digits of a number written with thousands separators, as spreadsheets show them:
// "1,327", "-1,000", "12,345,678.5". The first group has one to three digits and no leading
// zero ("0,5" and "012,345" are decimal commas or typing slips, not thousands), every later one
// exactly three; a fraction may follow, an exponent may not. False for anything else.
bool withoutSeparators(std::string_view s, std::string& out)
{
    out.clear();
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        out += s[i++];
    const auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    const std::size_t first = i;
    while (digit(i))
        ++i;
    if (i == first || i - first > 3 || s[first] == '0')
        return false;
    out.append(s.substr(first, i - first));
    bool separated = false;
    while (i < s.size() && s[i] == ',') {
        if (!digit(i + 1) || !digit(i + 2) || !digit(i + 3) || digit(i + 4))
            return false;
        out.append(s.substr(i + 1, 3));
        i += 4;
        separated = true;
    }
    if (!separated)
        return false;
    if (i < s.size() && s[i] == '.') {
        out += s[i++];
        for (; digit(i); ++i)
            out += s[i];
    }
    return i == s.size();
}

// v × 10^n (n >= 0) when it fits in 64 bits.
bool scale(std::int64_t& v, std::int64_t n)
{
    for (; n > 0; --n) {
        if (v > INT64_MAX / 10 || v < INT64_MIN / 10)
            return false;
        v *= 10;
    }
    return true;
}

bool sum(std::int64_t& a, std::int64_t b)
{
    if ((b > 0 && a > INT64_MAX - b) || (b < 0 && a < INT64_MIN - b))
        return false;
    a += b;
    return true;
}

} // namespace

SumValue readSumValue(std::string_view field, SumFieldScratch& scratch)
{
    std::string_view s = field;
    if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        if (!asciiImage(s, scratch.image))
            return missingValue();
        s = scratch.image;
    }
    s = trimmed(s);
    if (s.find(',') != std::string_view::npos) {
        if (!withoutSeparators(s, scratch.digits))
            return missingValue();
        s = scratch.digits;
    }
    return s.empty() ? missingValue() : readValue(s);
}

void Sum::addAny(const SumValue& v)
{
    if (v.missing)
        return;
    const std::int64_t needed = v.placesNeeded();
    if (!seen_)
        places_ = needed;
    seen_ = true;
    if (needed > places_)
        rescale(needed - places_);
    if (!big_ && !v.exact) {
        std::int64_t term = v.mantissa;
        if (scale(term, places_ - v.places) && sum(small_, term))
            return;
    }
    toBig();
    *big_ += v.exact ? v.exact->scaled(places_) : Int(v.mantissa) * Int::powerOfTen(places_ - v.places);
}

// Multiplies by 10^n: the sum takes more decimals.
void Sum::rescale(std::int64_t n)
{
    places_ += n;
    if (std::int64_t scaled = small_; !big_ && scale(scaled, n)) {
        small_ = scaled;
        return;
    }
    toBig(); // from the value before any step of the scaling above
    *big_ = *big_ * Int::powerOfTen(n);
}

void Sum::toBig()
{
    if (!big_)
        big_ = std::make_unique<Int>(small_);
}

} // namespace mesh::exact
