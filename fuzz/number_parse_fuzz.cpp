// Fuzzes the number parse, the elevation rounding and the exact degrees: any text, both
// separators. Where long double is the 64-bit-significand format (x86-64 Linux, where the fuzzer
// runs), each result is checked against the C library: strtold for the parse, nearbyintl for the
// rounding, and a long double sum for the degrees.
#include "fuzz/fuzz_input.h"
#include "core/internal/engine_error.h"
#include "core/internal/number.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t kSubnormalExponent = -16445;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The text with `separator` as the point, rewritten in the one form strtold reads whole:
// sign, digits "." digits "e" sign digits.
struct Canonical {
    std::string text;
    // A digit of the exponent came while the exponent was already 500 or more: the parse gives
    // up on such a text whatever its value.
    bool exponentGivesUp = false;
};

// The canonical text, or nothing when the parse must refuse the form.
std::optional<Canonical> canonicalText(const std::u16string& t, char16_t separator)
{
    std::size_t i = 0;
    const auto isDigit = [&] { return i < t.size() && t[i] >= u'0' && t[i] <= u'9'; };
    const auto skipSpaces = [&] {
        while (i < t.size() && t[i] == u' ')
            ++i;
    };
    const auto digits = [&] {
        std::string d;
        while (isDigit())
            d += static_cast<char>(t[i++]);
        return d;
    };
    skipSpaces();
    Canonical c;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        c.text += static_cast<char>(t[i++]);
    const std::string whole = digits();
    std::string fraction;
    bool point = false;
    if (i < t.size() && t[i] == separator) {
        point = true;
        ++i;
        fraction = digits();
    }
    if (whole.empty() && !point)
        return std::nullopt;
    int exponent = 0;
    char exponentSign = '+';
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            exponentSign = static_cast<char>(t[i++]);
        while (isDigit()) {
            if (exponent >= 500)
                c.exponentGivesUp = true;
            else
                exponent = exponent * 10 + (t[i] - u'0');
            ++i;
        }
    }
    skipSpaces();
    if (i != t.size())
        return std::nullopt;
    c.text += (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction) + "e" + exponentSign +
              std::to_string(exponent);
    return c;
}

#if LDBL_MANT_DIG == 64
long double toLongDouble(const mesh::Extended& x)
{
    const long double v = std::ldexp(static_cast<long double>(x.significand), x.exponent);
    return x.negative ? -v : v;
}

// strtold's value in the documented form of Extended.
mesh::Extended fromLongDouble(long double v)
{
    mesh::Extended x;
    x.negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0)
        return x;
    int e = 0;
    const long double f = std::frexp(v, &e); // v = f * 2^e, f in [0.5, 1)
    std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 64));
    std::int32_t exponent = e - 64;
    if (exponent < kSubnormalExponent) {
        m >>= (kSubnormalExponent - exponent);
        exponent = kSubnormalExponent;
    }
    x.significand = m;
    x.exponent = exponent;
    return x;
}
#endif

void checkParse(const std::u16string& t, char16_t separator)
{
    std::optional<mesh::Extended> parsed;
    try {
        parsed = mesh::parseNumber(t, separator);
    } catch (const mesh::EngineError&) {
    }
    const std::optional<Canonical> canonical = canonicalText(t, separator);
    if (!parsed) {
#if LDBL_MANT_DIG == 64
        // Refused although the form is right: only for an exponent the parse gives up on, or a
        // value beyond the format.
        if (canonical && !canonical->exponentGivesUp)
            check(std::isinf(std::strtold(canonical->text.c_str(), nullptr)));
#endif
        return;
    }
    // Accepted texts have the form, and one form per value: normal numbers carry their top bit,
    // subnormals sit at the bottom, zero has exponent 0.
    check(canonical.has_value() && !canonical->exponentGivesUp);
    const mesh::Extended x = *parsed;
    if (x.significand != 0 && !(x.significand >> 63))
        check(x.exponent == kSubnormalExponent);
    if (x.significand == 0)
        check(x.exponent == 0);

#if LDBL_MANT_DIG == 64
    // The value: the text's exact value rounded once, as the C library's strtold rounds it.
    check(x == fromLongDouble(std::strtold(canonical->text.c_str(), nullptr)));

    // Rounding to a whole number, halves to even, against the hardware's rint in that mode.
    const long double v = toLongDouble(x);
    const long double two63 = std::ldexp(1.0L, 63);
    const long double whole = std::nearbyint(v);
    try {
        const std::int64_t r = mesh::roundHalfEven(x);
        check(whole >= -two63 && whole < two63 && static_cast<long double>(r) == whole);
    } catch (const mesh::EngineError&) {
        check(!(whole >= -two63 && whole < two63));
    }

    // Degrees from three equal parts: within one unit in the last place of the long double sum
    // rounded to double (that sum carries 11 more bits than a double).
    const double degrees = mesh::degreesFromParts(x, x, x);
    const double approx = static_cast<double>(v + v / 60 + v / 360000);
    check(degrees == approx || degrees == std::nextafter(approx, HUGE_VAL) ||
          degrees == std::nextafter(approx, -HUGE_VAL));
    if (x.isZero())
        check(degrees == 0 && !std::signbit(degrees));
    else
        check(std::signbit(degrees) == x.negative);
#else
    (void)mesh::degreesFromParts(x, x, x);
    try {
        (void)mesh::roundHalfEven(x);
    } catch (const mesh::EngineError&) {
    }
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string t = mesh::fuzz::text(data, size);
    checkParse(t, u'.');
    checkParse(t, u',');
    return 0;
}
