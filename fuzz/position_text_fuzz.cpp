// Fuzzes the coordinate reader with its results checked:
//   - the UTF-8 and the UTF-16 reader agree on every text (the bytes read as UTF-8, and as UTF-16LE
//     units with lone surrogates and all): the same fault at the same character, or the same angle;
//   - an angle read, written by angleText and read again, is the same exact value;
//   - a minus sign put in front of a text that starts with a digit or a point negates its angle
//     and moves its fault by one;
//   - floorTimes is the floor: f × 3600 <= seconds × perDegree < (f + 1) × 3600, exactly;
//   - nearestDegrees lies between the exact midpoints to its neighbours, a tie on the even one.
#include "core/position_text.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

using namespace mesh;
using exact::Decimal;
using exact::Int;
using position::Angle;
using position::AngleRead;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

Int power(Int base, std::int64_t n)
{
    Int r(1);
    for (; n > 0; n >>= 1, base = base * base)
        if ((n & 1) != 0)
            r = r * base;
    return r;
}

// n × 2^k exactly.
Decimal binary(std::int64_t n, std::int64_t k)
{
    if (k >= 0)
        return {Int(n) * power(Int(2), k), 0};
    return {Int(n) * power(Int(5), -k), k};
}

Decimal times(const Decimal& d, std::int64_t f)
{
    return {d.digits * Int(f), d.exponent};
}

// The same reading by both overloads: fault kind, the fault's character, or the value.
void agree(const AngleRead& narrow, std::string_view utf8, const AngleRead& wide, std::u16string_view utf16)
{
    check(narrow.fault.fault == wide.fault.fault);
    if (narrow.fault.fault != Fault::None) {
        // Everything before a fault is well-formed, so both prefixes are the same characters.
        check(narrow.fault.at <= utf8.size() && wide.fault.at <= utf16.size());
        check(fromUtf8(utf8.substr(0, narrow.fault.at)).size() == wide.fault.at);
        return;
    }
    check(compare(narrow.angle.seconds, wide.angle.seconds) == 0);
}

void checkFloor(const Angle& a, std::int64_t perDegree)
{
    const Int f = position::floorTimes(a, perDegree);
    const Decimal scaled = times(a.seconds, perDegree);
    check(compare(Decimal{f * Int(3600), 0}, scaled) <= 0);
    check(compare(scaled, Decimal{(f + Int(1)) * Int(3600), 0}) < 0);
}

// A finite double exactly: its significand (53 bits, fewer for a subnormal) times 2^exponent.
struct Bits {
    std::int64_t significand;
    std::int64_t exponent;
};
Bits bitsOf(double x)
{
    int e = 0;
    const double f = std::frexp(x, &e); // x = f × 2^e, 1/2 <= |f| < 1
    const int lsb = std::max(e - 53, -1074);
    return {static_cast<std::int64_t>(std::ldexp(f, e - lsb)), lsb};
}

// (a + b) / 2 of two neighbouring doubles, exactly.
Decimal midpoint(double a, double b)
{
    Bits x = bitsOf(a);
    Bits y = bitsOf(b);
    if (x.significand == 0)
        x.exponent = y.exponent;
    if (y.significand == 0)
        y.exponent = x.exponent;
    const std::int64_t k = std::min(x.exponent, y.exponent);
    // Neighbours' exponents differ by one at most: the sum stays far inside 64 bits.
    const std::int64_t sum =
        x.significand * (std::int64_t{1} << (x.exponent - k)) + y.significand * (std::int64_t{1} << (y.exponent - k));
    return binary(sum, k - 1);
}

void checkNearest(const Angle& a)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double x = position::nearestDegrees(a);
    const Decimal& s = a.seconds;
    // Halfway between the largest double and 2^1024: from there on the value rounds to infinity.
    const Decimal limit{binary(1, 1024).digits - binary(1, 970).digits, 0};
    const Decimal negativeLimit{-limit.digits, 0};
    if (std::isinf(x)) {
        check(x > 0 ? compare(times(limit, 3600), s) <= 0 : compare(s, times(negativeLimit, 3600)) <= 0);
        return;
    }
    const double below = std::nextafter(x, -kInf);
    const double above = std::nextafter(x, kInf);
    const Decimal low = std::isinf(below) ? negativeLimit : midpoint(below, x);
    const Decimal high = std::isinf(above) ? limit : midpoint(x, above);
    const bool even = bitsOf(x).significand % 2 == 0;
    const int c1 = compare(times(low, 3600), s);
    const int c2 = compare(s, times(high, 3600));
    check(c1 < 0 || (c1 == 0 && even));
    check(c2 < 0 || (c2 == 0 && even));
}

void checkAngle(const Angle& a)
{
    const std::string written = position::angleText(a);
    const AngleRead again = position::readAngle(std::string_view(written));
    check(again.fault.fault == Fault::None && compare(again.angle.seconds, a.seconds) == 0);
    for (const std::int64_t perDegree : {std::int64_t{960}, std::int64_t{640}, std::int64_t{360000}, std::int64_t{7},
                                         std::numeric_limits<std::int64_t>::max()})
        checkFloor(a, perDegree);
    checkNearest(a);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The bytes as UTF-8.
    const std::u16string decoded = fromUtf8(bytes);
    const AngleRead narrow = position::readAngle(bytes);
    agree(narrow, bytes, position::readAngle(std::u16string_view(decoded)), decoded);

    // The bytes as UTF-16LE units.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string encoded = toUtf8(units);
    const AngleRead wide = position::readAngle(std::u16string_view(units));
    agree(position::readAngle(std::string_view(encoded)), encoded, wide, units);

    // A minus sign in front.
    if (size > 0 && ((data[0] >= '0' && data[0] <= '9') || data[0] == '.')) {
        const std::string negated = "-" + std::string(bytes);
        const AngleRead minus = position::readAngle(std::string_view(negated));
        check(minus.fault.fault == narrow.fault.fault);
        if (narrow.fault.fault == Fault::None)
            check(compare(minus.angle.seconds, Decimal{-narrow.angle.seconds.digits, narrow.angle.seconds.exponent}) ==
                  0);
        else if (narrow.fault.fault == Fault::PackedNumber)
            check(minus.fault.at == 0);
        else
            check(minus.fault.at == narrow.fault.at + 1);
    }

    // The exact checks cost time quadratic in the digits: texts of a few thousand bytes are enough
    // to reach every path.
    if (size <= 4096) {
        if (narrow.fault.fault == Fault::None)
            checkAngle(narrow.angle);
        if (wide.fault.fault == Fault::None)
            checkAngle(wide.angle);
    }
    return 0;
}
