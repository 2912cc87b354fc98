// The exact referee the grid's tests share: fractions of whole numbers of any size, the codes of
// a position the way the definition states them, and the area of a region inside a rectangle.
#pragma once

#include "core/exact_decimal.h"
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mesh_referee {

using mesh::exact::Int;
using mesh::exact::readDecimal;
using namespace mesh::grid;

// A fraction of whole numbers of any size, denominator positive; not reduced.
struct Q {
    Int n;
    Int d{1};
};
inline Q q(std::int64_t n, std::int64_t d = 1) { return {Int(n), Int(d)}; }
inline Q operator+(const Q& a, const Q& b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
inline Q operator-(const Q& a, const Q& b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
inline Q operator*(const Q& a, const Q& b) { return {a.n * b.n, a.d * b.d}; }
inline Q operator/(const Q& a, const Q& b)
{
    return b.n.sign() < 0 ? Q{-(a.n * b.d), -(a.d * b.n)} : Q{a.n * b.d, a.d * b.n};
}
inline int cmp(const Q& a, const Q& b) { return compare(a.n * b.d, b.n * a.d); }
inline Int floorQ(const Q& a) { return mesh::exact::floorDiv(a.n, a.d); }
inline std::int64_t floorInt(const Q& a) { return *floorQ(a).toInt64(); }

inline Q fromText(const char* text)
{
    const auto d = readDecimal(text);
    EXPECT_TRUE(d) << text;
    return d->exponent >= 0 ? Q{d->digits * Int::powerOfTen(d->exponent), Int(1)}
                            : Q{d->digits, Int::powerOfTen(-d->exponent)};
}

inline Q fromDouble(double x)
{
    int e = 0;
    const double f = std::frexp(x, &e);
    const auto m = static_cast<std::int64_t>(std::ldexp(f, 53));
    e -= 53;
    return e >= 0 ? Q{Int(m) * Int(std::int64_t{1} << e), Int(1)} : Q{Int(m), Int(1) * Int(std::int64_t{1} << (-e))};
}

// The code of a position the way the definition states it: each level splits the one above, its
// digit is the floor of the position's share of it, a point on a line goes to the north or east.
inline std::string refereeCode(const Q& lat, const Q& lon, int digits)
{
    std::string s;
    const auto put = [&s](std::int64_t v, int width) {
        std::string t = std::to_string(v);
        s += std::string(static_cast<std::size_t>(width) - t.size(), '0') + t;
    };
    Q a = lat * q(3, 2);
    Q b = lon - q(100);
    const std::int64_t p = floorInt(a);
    const std::int64_t u = floorInt(b);
    put(p, 2);
    put(u, 2);
    a = a - q(p);
    b = b - q(u);
    if (digits == 4)
        return s;
    const std::int64_t q2 = floorInt(a * q(8));
    const std::int64_t v2 = floorInt(b * q(8));
    put(q2, 1);
    put(v2, 1);
    a = a * q(8) - q(q2);
    b = b * q(8) - q(v2);
    if (digits == 6)
        return s;
    const std::int64_t r3 = floorInt(a * q(10));
    const std::int64_t w3 = floorInt(b * q(10));
    put(r3, 1);
    put(w3, 1);
    a = a * q(10) - q(r3);
    b = b * q(10) - q(w3);
    for (int k = 8; k < digits; ++k) {
        const std::int64_t y = floorInt(a * q(2));
        const std::int64_t x = floorInt(b * q(2));
        put(1 + 2 * y + x, 1);
        a = a * q(2) - q(y);
        b = b * q(2) - q(x);
    }
    return s;
}

// The 5× and 2× codes from the third-level digits of the same point.
inline std::string refereeCodeAt(const Q& lat, const Q& lon, Level level)
{
    if (level != Level::Fivefold && level != Level::Twofold)
        return refereeCode(lat, lon, codeDigits(level));
    std::string s = refereeCode(lat, lon, 8);
    const int r = s[6] - '0';
    const int c = s[7] - '0';
    s.resize(6);
    if (level == Level::Fivefold)
        return s + std::to_string(r / 5 * 2 + c / 5 + 1);
    return s + std::to_string(r / 2 * 2) + std::to_string(c / 2 * 2) + "5";
}

// The referee of a cover: the area of the region inside a cell, by clipping every ring to the
// cell's rectangle and adding the signed areas (holes turn the other way round, or are
// subtracted as rings of the even–odd rule).
inline Q ringAreaInside(const std::vector<std::pair<Q, Q>>& ring, const Q& x0, const Q& y0, const Q& x1, const Q& y1)
{
    std::vector<std::pair<Q, Q>> poly = ring;
    const auto clip = [&poly](auto inside, auto cut) {
        std::vector<std::pair<Q, Q>> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const auto& a = poly[i];
            const auto& b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a);
            const bool ib = inside(b);
            if (ia)
                out.push_back(a);
            if (ia != ib)
                out.push_back(cut(a, b));
        }
        poly = std::move(out);
    };
    const auto atX = [](const Q& x) {
        return [x](const std::pair<Q, Q>& a, const std::pair<Q, Q>& b) {
            return std::pair<Q, Q>{x, a.second + (b.second - a.second) * ((x - a.first) / (b.first - a.first))};
        };
    };
    const auto atY = [](const Q& y) {
        return [y](const std::pair<Q, Q>& a, const std::pair<Q, Q>& b) {
            return std::pair<Q, Q>{a.first + (b.first - a.first) * ((y - a.second) / (b.second - a.second)), y};
        };
    };
    clip([&](const auto& p) { return cmp(p.first, x0) >= 0; }, atX(x0));
    clip([&](const auto& p) { return cmp(p.first, x1) <= 0; }, atX(x1));
    clip([&](const auto& p) { return cmp(p.second, y0) >= 0; }, atY(y0));
    clip([&](const auto& p) { return cmp(p.second, y1) <= 0; }, atY(y1));
    Q twice = q(0);
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        twice = twice + (a.first * b.second - b.first * a.second);
    }
    return twice.n.sign() * twice.d.sign() < 0 ? q(0) - twice : twice;
}

} // namespace mesh_referee
