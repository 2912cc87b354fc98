// Exact decimal numbers and signed integers of any size.
#include "exact_decimal.h"

#include <algorithm>

namespace mesh::exact {

namespace {

using Limbs = std::vector<std::uint32_t>;

void trimLimbs(Limbs& a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

Limbs addMagnitude(const Limbs& a, const Limbs& b)
{
    Limbs r(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i + 1 < r.size(); ++i) {
        const std::uint64_t s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        r[i] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
    }
    r.back() = static_cast<std::uint32_t>(carry);
    trimLimbs(r);
    return r;
}

// a − b for |a| >= |b|.
Limbs subtractMagnitude(const Limbs& a, const Limbs& b)
{
    Limbs r(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t d = std::int64_t{a[i]} - (i < b.size() ? std::int64_t{b[i]} : 0) - borrow;
        borrow = d < 0 ? 1 : 0;
        if (d < 0)
            d += std::int64_t{1} << 32;
        r[i] = static_cast<std::uint32_t>(d);
    }
    trimLimbs(r);
    return r;
}

Limbs multiplyMagnitude(const Limbs& a, const Limbs& b)
{
    if (a.empty() || b.empty())
        return {};
    Limbs r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::uint64_t t = std::uint64_t{a[i]} * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        r[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    trimLimbs(r);
    return r;
}

std::size_t bitLength(const Limbs& a)
{
    if (a.empty())
        return 0;
    std::size_t n = (a.size() - 1) * 32;
    for (std::uint32_t top = a.back(); top != 0; top >>= 1)
        ++n;
    return n;
}

bool bitAt(const Limbs& a, std::size_t i) { return (a[i / 32] >> (i % 32)) & 1U; }

// Quotient and remainder of magnitudes, b not zero: shift and subtract, one bit at a time. The
// numbers here have a few hundred bits at most, so this is quick enough and easy to trust.
void divideMagnitude(const Limbs& a, const Limbs& b, Limbs& quotient, Limbs& remainder)
{
    quotient.assign(a.size(), 0);
    remainder.clear();
    for (std::size_t i = bitLength(a); i-- > 0;) {
        // remainder = remainder * 2 + bit i of a
        std::uint32_t carry = bitAt(a, i) ? 1U : 0U;
        for (std::uint32_t& limb : remainder) {
            const std::uint32_t next = limb >> 31;
            limb = (limb << 1) | carry;
            carry = next;
        }
        if (carry != 0)
            remainder.push_back(carry);
        int cmp = 0;
        if (remainder.size() != b.size())
            cmp = remainder.size() < b.size() ? -1 : 1;
        else
            for (std::size_t k = b.size(); k-- > 0 && cmp == 0;)
                cmp = remainder[k] < b[k] ? -1 : (remainder[k] > b[k] ? 1 : 0);
        if (cmp >= 0) {
            remainder = subtractMagnitude(remainder, b);
            quotient[i / 32] |= 1U << (i % 32);
        }
    }
    trimLimbs(quotient);
}

} // namespace

Int::Int(std::int64_t v)
{
    negative_ = v < 0;
    // The magnitude of the most negative value does not fit in int64: go through uint64.
    std::uint64_t m = negative_ ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    while (m != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(m));
        m >>= 32;
    }
    trim();
}

void Int::trim()
{
    trimLimbs(limbs_);
    if (limbs_.empty())
        negative_ = false;
}

Int Int::powerOfTen(std::int64_t n)
{
    Int r(1);
    const Int ten9(1000000000);
    const Int ten(10);
    for (; n >= 9; n -= 9)
        r = r * ten9;
    for (; n > 0; --n)
        r = r * ten;
    return r;
}

std::optional<std::int64_t> Int::toInt64() const
{
    if (limbs_.size() > 2)
        return std::nullopt;
    std::uint64_t m = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;)
        m = (m << 32) | limbs_[i];
    if (negative_) {
        if (m > (std::uint64_t{1} << 63))
            return std::nullopt;
        return m == (std::uint64_t{1} << 63) ? INT64_MIN : -static_cast<std::int64_t>(m);
    }
    if (m >= (std::uint64_t{1} << 63))
        return std::nullopt;
    return static_cast<std::int64_t>(m);
}

std::string Int::text() const
{
    if (limbs_.empty())
        return "0";
    std::string digits;
    Limbs m = limbs_;
    const Limbs billion{1000000000U};
    while (!m.empty()) {
        Limbs q, r;
        divideMagnitude(m, billion, q, r);
        std::uint32_t chunk = r.empty() ? 0 : r[0];
        for (int k = 0; k < 9; ++k) {
            digits += static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
        m = std::move(q);
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (negative_)
        digits += '-';
    std::reverse(digits.begin(), digits.end());
    return digits;
}

int Int::compareMagnitude(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t k = a.size(); k-- > 0;)
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    return 0;
}

int compare(const Int& a, const Int& b)
{
    if (a.sign() != b.sign())
        return a.sign() < b.sign() ? -1 : 1;
    const int m = Int::compareMagnitude(a.limbs_, b.limbs_);
    return a.negative_ ? -m : m;
}

Int Int::operator-() const
{
    Int r = *this;
    if (!r.limbs_.empty())
        r.negative_ = !r.negative_;
    return r;
}

Int operator+(const Int& a, const Int& b)
{
    Int r;
    if (a.negative_ == b.negative_) {
        r.limbs_ = addMagnitude(a.limbs_, b.limbs_);
        r.negative_ = a.negative_;
    } else if (Int::compareMagnitude(a.limbs_, b.limbs_) >= 0) {
        r.limbs_ = subtractMagnitude(a.limbs_, b.limbs_);
        r.negative_ = a.negative_;
    } else {
        r.limbs_ = subtractMagnitude(b.limbs_, a.limbs_);
        r.negative_ = b.negative_;
    }
    r.trim();
    return r;
}

Int operator-(const Int& a, const Int& b) { return a + (-b); }

Int operator*(const Int& a, const Int& b)
{
    Int r;
    r.limbs_ = multiplyMagnitude(a.limbs_, b.limbs_);
    r.negative_ = a.negative_ != b.negative_;
    r.trim();
    return r;
}

Int floorDiv(const Int& a, const Int& b)
{
    Int q, r;
    divideMagnitude(a.limbs_, b.limbs_, q.limbs_, r.limbs_);
    q.negative_ = a.negative_ != b.negative_;
    q.trim();
    // Truncation went toward zero; a negative quotient with a remainder is one lower.
    if (a.sign() * b.sign() < 0 && !r.limbs_.empty())
        q = q - Int(1);
    return q;
}

Int ceilDiv(const Int& a, const Int& b) { return -floorDiv(-a, b); }

Int Decimal::floorTimes(std::int64_t factor) const
{
    if (exponent >= 0)
        return digits * Int(factor) * Int::powerOfTen(exponent);
    return floorDiv(digits * Int(factor), Int::powerOfTen(-exponent));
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

std::optional<Decimal> readDecimal(std::string_view s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    const auto isDigit = [&s](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    // Up to 9 digits at a time go in as one step.
    Int digits;
    std::int64_t chunk = 0;
    int chunkDigits = 0;
    std::size_t count = 0;
    std::int64_t exponent = 0;
    const auto take = [&](char c) {
        chunk = chunk * 10 + (c - '0');
        if (++chunkDigits == 9) {
            digits = digits * Int(1000000000) + Int(chunk);
            chunk = 0;
            chunkDigits = 0;
        }
        ++count;
    };
    for (; isDigit(i); ++i)
        take(s[i]);
    if (i < s.size() && s[i] == '.') {
        for (++i; isDigit(i); ++i) {
            take(s[i]);
            --exponent;
        }
    }
    if (count == 0)
        return std::nullopt;
    if (chunkDigits > 0)
        digits = digits * Int::powerOfTen(chunkDigits) + Int(chunk);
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
        exponent += expNegative ? -e : e;
    }
    if (i != s.size())
        return std::nullopt;
    Decimal d;
    d.digits = negative ? -digits : digits;
    d.exponent = exponent;
    // Trailing zeros of the digits go into the exponent, so equal values look alike.
    if (d.digits.isZero()) {
        d.exponent = 0;
    } else {
        const Int ten(10);
        for (;;) {
            const Int q = floorDiv(d.digits, ten);
            if (!(q * ten == d.digits))
                break;
            d.digits = q;
            ++d.exponent;
        }
    }
    return d;
}

} // namespace mesh::exact
