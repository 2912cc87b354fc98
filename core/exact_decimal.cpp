// Exact decimal numbers, and the signed integers of any size: machine integers while they fit,
// a sign and a BigUint magnitude beyond.
#include "core/exact_decimal.h"

#include "core/internal/exact_int.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace mesh::exact {

namespace {

// |v| without the overflow of negating the most negative value.
std::uint64_t magnitudeOf(std::int64_t v)
{
    return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

} // namespace

Int::Magnitude* Int::copyOf(const Magnitude& magnitude) { return new Magnitude(magnitude); }

void Int::release(Magnitude* magnitude) { delete magnitude; }

BigUint IntParts::magnitude(const Int& v)
{
    return v.isSmall() ? BigUint(magnitudeOf(v.small_)) : v.large_->value;
}

const BigUint& IntParts::magnitude(const Int& v, BigUint& spare)
{
    if (!v.isSmall())
        return v.large_->value;
    spare = BigUint(magnitudeOf(v.small_));
    return spare;
}

Int IntParts::make(bool negative, BigUint magnitude)
{
    constexpr std::uint64_t kTwoTo63 = std::uint64_t{1} << 63;
    if (const std::optional<std::uint64_t> m = magnitude.toUint64()) {
        if (*m < kTwoTo63)
            return negative ? -static_cast<std::int64_t>(*m) : static_cast<std::int64_t>(*m);
        if (negative && *m == kTwoTo63)
            return INT64_MIN;
    }
    Int r;
    r.small_ = negative ? -1 : 1;
    r.large_ = new Int::Magnitude{std::move(magnitude)};
    return r;
}

Int Int::sumLarge(const Int& a, const Int& b, bool subtract)
{
    const bool aNegative = a.isNegative();
    const bool bNegative = b.isNegative() != subtract;
    BigUint aSpare;
    BigUint bSpare;
    const BigUint& m = IntParts::magnitude(a, aSpare);
    const BigUint& n = IntParts::magnitude(b, bSpare);
    // The one magnitude copied is the one the result grows from.
    const bool fromA = aNegative == bNegative || compare(m, n) >= 0;
    BigUint r = fromA ? m : n;
    if (aNegative == bNegative)
        r.add(n);
    else
        r.subtract(fromA ? n : m);
    return IntParts::make(fromA ? aNegative : bNegative, std::move(r));
}

Int Int::productLarge(const Int& a, const Int& b)
{
    BigUint spare;
    BigUint m = IntParts::magnitude(a);
    m.multiply(IntParts::magnitude(b, spare));
    return IntParts::make(a.isNegative() != b.isNegative(), std::move(m));
}

Int Int::quotientLarge(const Int& a, const Int& b, bool ceiling)
{
    BigUint spare;
    BigUint q = IntParts::magnitude(a);
    const BigUint r = q.divide(IntParts::magnitude(b, spare));
    const bool negative = a.isNegative() != b.isNegative();
    // The quotient of the magnitudes went toward zero: with a remainder, a floor below zero and a
    // ceiling above it lie one further out.
    if (!r.isZero() && negative != ceiling)
        q.add(BigUint(1));
    return IntParts::make(negative, std::move(q));
}

int Int::compareLarge(const Int& a, const Int& b)
{
    if (a.sign() != b.sign())
        return a.sign() < b.sign() ? -1 : 1;
    // The same sign, and one of them beyond 64 bits: it is the farther from zero unless both are.
    const int m = a.isSmall() ? -1 : (b.isSmall() ? 1 : compare(a.large_->value, b.large_->value));
    return a.sign() < 0 ? -m : m;
}

namespace {

// 10^0 to 10^18, the powers below 2^63.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 19> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

} // namespace

Int Int::powerOfTen(std::int64_t n)
{
    assert(n >= 0);
    if (n < static_cast<std::int64_t>(kPowersOfTen.size()))
        return static_cast<std::int64_t>(kPowersOfTen[static_cast<std::size_t>(n)]);
    return IntParts::make(false, BigUint::powerOfTen(n));
}

std::string Int::text() const
{
    BigUint m = IntParts::magnitude(*this);
    std::string digits;
    do {
        std::uint32_t chunk = m.divide(1000000000U);
        for (int k = 0; k < 9; ++k) {
            digits += static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    } while (!m.isZero());
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (isNegative())
        digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::int64_t Int::bitLength() const
{
    if (isSmall())
        return std::bit_width(magnitudeOf(small_));
    return large_->value.bitLength();
}

double Int::nearestRatio(const Int& denominator) const
{
    assert(denominator.sign() > 0);
    const RoundedBinary r =
        roundQuotient(IntParts::magnitude(*this), IntParts::magnitude(denominator), 0, kDoubleFormat);
    const double m = r.overflow ? std::numeric_limits<double>::infinity()
                                : std::ldexp(static_cast<double>(r.significand), static_cast<int>(r.exponent));
    return isNegative() ? -m : m;
}

bool Decimal::below(std::int64_t power) const
{
    if (digits.isZero())
        return true;
    const std::int64_t k = power - exponent; // |value| < 10^power when |digits| < 10^k
    if (k <= 0)
        return false;
    // 2^3.3219 < 10 < 2^3.3220: a bit length well inside either side settles it.
    const std::int64_t bits = digits.bitLength();
    if (k > INT64_MAX / 3322 || bits * 1000 <= k * 3321)
        return true;
    if ((bits - 1) * 1000 >= k * 3322)
        return false;
    const Int magnitude = digits.sign() < 0 ? -digits : digits;
    return magnitude < Int::powerOfTen(k);
}

Decimal Decimal::clamped(std::int64_t power) const
{
    if (below(power))
        return *this;
    return Decimal{Int(digits.sign()), power};
}

Int Decimal::floorRatio(std::int64_t numerator, std::int64_t denominator) const
{
    // A magnitude below 1 / |numerator| floors to 0 or -1 without a power of ten as long as the
    // text: bits(digits) + bits(numerator) <= 3k gives |digits × numerator| < 8^k < 10^k.
    if (exponent < 0 && !digits.isZero() && numerator != 0 &&
        digits.bitLength() + Int(numerator).bitLength() <= 3 * -exponent)
        return (digits.sign() < 0) != (numerator < 0) ? Int(-1) : Int(0);
    const auto magnitude = [](std::int64_t v) {
        return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    };
    if (const auto d = digits.toInt64(); d && exponent > -16 && exponent < 16) {
        // |value| × numerator / denominator = num / den with both below 2^63. The ratio in lowest
        // terms first (100 / 1 for hundredths of a second per second, 4 / 15 for rows): more digits
        // stay in machine integers.
        constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
        const std::uint64_t common = std::gcd(magnitude(numerator), static_cast<std::uint64_t>(denominator));
        const std::uint64_t factor = magnitude(numerator) / common;
        std::uint64_t den = static_cast<std::uint64_t>(denominator) / common;
        const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(exponent < 0 ? -exponent : exponent)];
        const std::uint64_t m = magnitude(*d);
        std::uint64_t num = 0;
        bool fits = factor == 0 || m <= (kLimit - 1) / factor;
        if (fits)
            num = m * factor;
        if (fits && exponent > 0) {
            fits = num <= (kLimit - 1) / scale;
            num = fits ? num * scale : 0;
        }
        if (fits && exponent < 0) {
            fits = den <= (kLimit - 1) / scale;
            den = fits ? den * scale : 0;
        }
        if (fits) {
            const std::uint64_t q = num / den;
            const bool negative = (*d < 0) != (numerator < 0);
            if (!negative)
                return Int(static_cast<std::int64_t>(q));
            return Int(-static_cast<std::int64_t>(q + (num % den != 0 ? 1 : 0)));
        }
    }
    Int num = digits * Int(numerator);
    Int den(denominator);
    if (exponent >= 0)
        num = num * Int::powerOfTen(exponent);
    else
        den = den * Int::powerOfTen(-exponent);
    return floorDiv(num, den);
}

Int Decimal::scaled(std::int64_t places) const { return digits * Int::powerOfTen(exponent + places); }

std::string Decimal::text() const
{
    std::string t = digits.text();
    const bool negative = !t.empty() && t[0] == '-';
    if (negative)
        t.erase(0, 1);
    if (t == "0")
        return "0";
    if (exponent >= 0) {
        t.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const auto places = static_cast<std::size_t>(-exponent);
        if (t.size() <= places)
            t.insert(0, places - t.size() + 1, '0');
        t.insert(t.size() - places, 1, '.');
        while (t.back() == '0')
            t.pop_back();
        if (t.back() == '.')
            t.pop_back();
    }
    return negative ? "-" + t : t;
}

int compare(const Decimal& a, const Decimal& b)
{
    const std::int64_t places = std::max(a.places(), b.places());
    return compare(a.scaled(places), b.scaled(places));
}

std::size_t significantDigits(std::string_view s)
{
    const std::size_t end = std::min(s.find_first_of("eE"), s.size());
    std::size_t first = std::string_view::npos;
    std::size_t last = 0;
    std::size_t points = 0; // between the first nonzero digit and the current one
    std::size_t count = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (s[i] == '.' && first != std::string_view::npos) {
            ++points;
        } else if (s[i] >= '1' && s[i] <= '9') {
            if (first == std::string_view::npos)
                first = i;
            last = i;
            count = last - first + 1 - points;
        }
    }
    return first == std::string_view::npos ? 0 : count;
}

std::optional<Decimal> readDecimal(std::string_view s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const auto isDigit = [&s](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    // The syntax first, so that the digits below are built only for a number.
    const std::size_t whole = i;
    while (isDigit(i))
        ++i;
    const std::size_t wholeEnd = i;
    std::size_t fraction = i;
    std::size_t fractionEnd = i;
    if (i < s.size() && s[i] == '.') {
        fraction = ++i;
        while (isDigit(i))
            ++i;
        fractionEnd = i;
    }
    if (wholeEnd == whole && fractionEnd == fraction)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            expNegative = s[i++] == '-';
        if (!isDigit(i))
            return std::nullopt;
        std::int64_t e = 0;
        for (; isDigit(i); ++i) {
            e = e * 10 + (s[i] - '0');
            if (e > 1000)
                return std::nullopt;
        }
        exponent = expNegative ? -e : e;
    }
    if (i != s.size())
        return std::nullopt;

    // Zeros at either end of the digits go into the exponent without ever being multiplied in:
    // a text of a million zeros costs one pass, and equal values look alike.
    std::string_view w = s.substr(whole, wholeEnd - whole);
    std::string_view f = s.substr(fraction, fractionEnd - fraction);
    exponent -= static_cast<std::int64_t>(f.size());
    const auto zeros = [](std::string_view t) {
        const std::size_t last = t.find_last_not_of('0');
        return last == std::string_view::npos ? t.size() : t.size() - 1 - last;
    };
    if (const std::size_t z = zeros(f); z < f.size()) {
        f.remove_suffix(z);
        exponent += static_cast<std::int64_t>(z);
    } else {
        exponent += static_cast<std::int64_t>(f.size() + zeros(w));
        f = {};
        w.remove_suffix(zeros(w));
    }
    while (!w.empty() && w.front() == '0')
        w.remove_prefix(1);
    if (w.empty())
        while (!f.empty() && f.front() == '0')
            f.remove_prefix(1);
    Decimal d;
    if (w.empty() && f.empty())
        return d; // zero, whatever its sign and exponent
    // Up to 18 digits (below 2^63) go into a machine integer, so a position's digits never leave
    // it; a longer run goes into one magnitude in place, nine digits a step, with no copy.
    const std::size_t count = w.size() + f.size();
    const auto digitAt = [&](std::size_t k) { return k < w.size() ? w[k] : f[k - w.size()]; };
    if (count <= 18) {
        std::int64_t v = 0;
        for (std::size_t k = 0; k < count; ++k)
            v = v * 10 + (digitAt(k) - '0');
        d.digits = negative ? -v : v;
    } else {
        BigUint m;
        std::size_t k = 0;
        for (std::size_t step = count % 9 == 0 ? 9 : count % 9; k < count; step = 9) {
            std::uint32_t chunk = 0;
            std::uint32_t scale = 1;
            for (std::size_t end = k + step; k < end; ++k) {
                chunk = chunk * 10 + static_cast<std::uint32_t>(digitAt(k) - '0');
                scale *= 10;
            }
            m.mulAdd(scale, chunk);
        }
        d.digits = IntParts::make(negative, std::move(m));
    }
    d.exponent = exponent;
    return d;
}

Decimal valueOf(double value)
{
    if (value == 0)
        return {};
    // value = significand × 2^exponent with a whole significand below 2^53 in magnitude.
    int binaryExponent = 0;
    const double fraction = std::frexp(value, &binaryExponent);
    auto significand = static_cast<std::int64_t>(std::ldexp(fraction, 53)); // exact: 53 bits
    std::int64_t exponent = binaryExponent - 53;
    while (significand % 2 == 0) {
        significand /= 2;
        ++exponent;
    }
    Decimal result;
    result.digits = significand;
    if (exponent >= 0) {
        for (std::int64_t i = 0; i < exponent; ++i)
            result.digits = result.digits * 2;
        return result;
    }
    // m × 2^-k = m × 5^k × 10^-k. 5^27 is the largest power of five in 63 bits.
    constexpr std::int64_t kFivePow27 = 7450580596923828125;
    std::int64_t k = -exponent;
    for (; k >= 27; k -= 27)
        result.digits = result.digits * kFivePow27;
    for (; k > 0; --k)
        result.digits = result.digits * 5;
    result.exponent = exponent;
    return result;
}

} // namespace mesh::exact
