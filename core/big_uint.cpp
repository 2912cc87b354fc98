// The arbitrary-precision unsigned integer and the correctly rounded quotient built on it.
#include "core/internal/big_uint.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace mesh {

namespace {

constexpr int kLimbBits = 32;
constexpr std::uint64_t kLimbMax = 0xFFFF'FFFF;

} // namespace

BigUint::BigUint(std::uint64_t value) {
    while (value != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(value));
        value >>= kLimbBits;
    }
}

void BigUint::mulPowerOfFive(std::int64_t n) {
    assert(n >= 0);
    constexpr std::uint32_t kFiveTo13 = 1220703125; // the largest power of five below 2^32
    for (; n >= 13; n -= 13) {
        mulAdd(kFiveTo13);
    }
    std::uint32_t rest = 1;
    for (; n > 0; --n) {
        rest *= 5;
    }
    mulAdd(rest);
}

BigUint BigUint::powerOfFive(std::int64_t n) {
    BigUint result(1);
    result.mulPowerOfFive(n);
    return result;
}

BigUint BigUint::powerOfTen(std::int64_t n) {
    BigUint result = powerOfFive(n);
    result.shiftLeft(n);
    return result;
}

std::int64_t BigUint::bitLength() const {
    if (limbs_.empty()) {
        return 0;
    }
    return static_cast<std::int64_t>(limbs_.size() - 1) * kLimbBits + std::bit_width(limbs_.back());
}

std::optional<std::uint64_t> BigUint::toUint64() const {
    if (limbs_.size() > 2) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        value = (value << kLimbBits) | limbs_[i];
    }
    return value;
}

void BigUint::mulAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
        const std::uint64_t t = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> kLimbBits;
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
    trim(); // a zero factor
}

void BigUint::shiftLeft(std::int64_t bits) {
    assert(bits >= 0);
    if (limbs_.empty() || bits == 0) {
        return;
    }
    const auto limbShift = static_cast<std::size_t>(bits / kLimbBits);
    const int bitShift = static_cast<int>(bits % kLimbBits);
    if (bitShift != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (kLimbBits - bitShift);
            limb = (limb << bitShift) | carry;
            carry = next;
        }
        if (carry != 0) {
            limbs_.push_back(carry);
        }
    }
    limbs_.insert(limbs_.begin(), limbShift, 0u);
}

void BigUint::shiftRight(std::int64_t bits) {
    assert(bits >= 0);
    const auto limbShift = static_cast<std::size_t>(bits / kLimbBits);
    if (limbShift >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(limbShift));
    const int bitShift = static_cast<int>(bits % kLimbBits);
    if (bitShift != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (kLimbBits - bitShift) : 0u;
            limbs_[i] = (limbs_[i] >> bitShift) | high;
        }
        trim();
    }
}

void BigUint::add(const BigUint& other) {
    if (other.limbs_.size() > limbs_.size()) {
        limbs_.resize(other.limbs_.size(), 0u);
    }
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) +
                                (i < other.limbs_.size() ? other.limbs_[i] : 0u) + carry;
        limbs_[i] = static_cast<std::uint32_t>(t);
        carry = t >> kLimbBits;
        if (carry == 0 && i >= other.limbs_.size()) {
            break;
        }
    }
    if (carry != 0) {
        limbs_.push_back(static_cast<std::uint32_t>(carry));
    }
}

void BigUint::subtract(const BigUint& other) {
    assert(compare(*this, other) >= 0);
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint64_t sub = static_cast<std::uint64_t>(i < other.limbs_.size() ? other.limbs_[i] : 0u) + borrow;
        if (i >= other.limbs_.size() && borrow == 0) {
            break;
        }
        borrow = limbs_[i] < sub ? 1u : 0u;
        limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - sub); // modulo 2^32 by design
    }
    trim();
}

void BigUint::multiply(const BigUint& other) {
    if (isZero() || other.isZero()) {
        limbs_.clear();
        return;
    }
    std::vector<std::uint32_t> product(limbs_.size() + other.limbs_.size(), 0u);
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
            // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: no wrap.
            const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) * other.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> kLimbBits;
        }
        product[i + other.limbs_.size()] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = std::move(product);
    trim();
}

std::uint32_t BigUint::divide(std::uint32_t divisor) {
    assert(divisor != 0);
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint64_t t = (rest << kLimbBits) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(t / divisor);
        rest = t % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(rest);
}

// Long division one limb of the quotient at a time. Each quotient limb is first estimated from the
// top two limbs of the running remainder and the top limb of the divisor; with the divisor shifted
// until its top bit is set, that estimate is never low and, once checked against the divisor's
// second limb, at most one too high, which the rare add-back step below corrects.
BigUint BigUint::divide(const BigUint& divisor) {
    assert(!divisor.isZero());
    if (compare(*this, divisor) < 0) {
        BigUint remainder;
        remainder.limbs_.swap(limbs_);
        return remainder;
    }
    if (divisor.limbs_.size() == 1) {
        return BigUint(divide(divisor.limbs_[0]));
    }
    const int norm = std::countl_zero(divisor.limbs_.back());
    BigUint v = divisor; // a copy first: the divisor may be *this
    v.shiftLeft(norm);
    const std::size_t n = v.limbs_.size();
    const std::size_t m = limbs_.size() - n;
    shiftLeft(norm);
    std::vector<std::uint32_t>& u = limbs_; // the running remainder, with one limb above the top
    u.resize(m + n + 1, 0u);
    std::vector<std::uint32_t> quotient(m + 1, 0u);
    const std::uint64_t vTop = v.limbs_[n - 1];
    const std::uint64_t vNext = v.limbs_[n - 2];
    for (std::size_t j = m + 1; j-- > 0;) {
        const std::uint64_t top = (static_cast<std::uint64_t>(u[j + n]) << kLimbBits) | u[j + n - 1];
        std::uint64_t qHat = top / vTop;
        std::uint64_t rHat = top % vTop;
        // Only once qHat is below 2^32 is its product with vNext sure not to wrap.
        while (qHat > kLimbMax || qHat * vNext > ((rHat << kLimbBits) | u[j + n - 2])) {
            --qHat;
            rHat += vTop;
            if (rHat > kLimbMax) {
                break;
            }
        }
        // u[j .. j + n] -= qHat * v, every step modulo 2^32 with its borrow carried on.
        std::uint64_t carry = 0;
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qHat * v.limbs_[i] + carry;
            carry = p >> kLimbBits;
            const std::uint64_t sub = (p & kLimbMax) + borrow;
            borrow = u[i + j] < sub ? 1 : 0;
            u[i + j] = static_cast<std::uint32_t>(u[i + j] - sub);
        }
        const std::uint64_t sub = carry + borrow;
        const bool belowZero = u[j + n] < sub;
        u[j + n] = static_cast<std::uint32_t>(u[j + n] - sub);
        if (belowZero) {
            // qHat was one too high: add v back, and the carry out cancels the borrow.
            --qHat;
            std::uint64_t back = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t t = static_cast<std::uint64_t>(u[i + j]) + v.limbs_[i] + back;
                u[i + j] = static_cast<std::uint32_t>(t);
                back = t >> kLimbBits;
            }
            u[j + n] = static_cast<std::uint32_t>(u[j + n] + back);
        }
        quotient[j] = static_cast<std::uint32_t>(qHat);
    }
    BigUint remainder;
    remainder.limbs_.assign(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n));
    remainder.trim();
    remainder.shiftRight(norm);
    limbs_ = std::move(quotient);
    trim();
    return remainder;
}

int compare(const BigUint& a, const BigUint& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
        return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) {
            return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
    }
    return 0;
}

void BigUint::trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
        limbs_.pop_back();
    }
}

RoundedBinary roundQuotient(const BigUint& num, const BigUint& den, std::int64_t scale2,
                            const BinaryFormat& format) {
    assert(!den.isZero());
    assert(format.precision >= 1 && format.precision <= 64);
    RoundedBinary result;
    if (num.isZero()) {
        return result;
    }
    const int p = format.precision;

    // The leading bit of num/den: 2^t with t from the bit lengths, one lower when num is below
    // den * 2^t.
    const std::int64_t t = num.bitLength() - den.bitLength();
    BigUint scaledNum = num;
    BigUint scaledDen = den;
    if (t >= 0) {
        scaledDen.shiftLeft(t);
    } else {
        scaledNum.shiftLeft(-t);
    }
    const std::int64_t leading = (compare(scaledNum, scaledDen) >= 0 ? t : t - 1) + scale2;
    if (leading > format.maxExponent) {
        result.overflow = true;
        return result;
    }
    // The exponent of the last significand bit: fixed at the subnormal step below minExponent.
    std::int64_t lsb = std::max(leading, format.minExponent) - (p - 1);
    if (leading <= lsb - 2) {
        return result; // below a quarter of the smallest step: rounds to zero
    }

    // q = floor(num / den * 2^(scale2 - lsb)) has at most p bits, as lsb is at least leading - (p - 1).
    const std::int64_t shift = scale2 - lsb;
    BigUint quotient = num;
    BigUint divisor = den;
    if (shift >= 0) {
        quotient.shiftLeft(shift);
    } else {
        divisor.shiftLeft(-shift);
    }
    BigUint rem = quotient.divide(divisor);
    assert(quotient.bitLength() <= p);
    std::uint64_t q = *quotient.toUint64();

    // The remainder against half the divisor: below, a tie, or above.
    rem.shiftLeft(1);
    const int side = compare(rem, divisor);
    if (side > 0 || (side == 0 && (q & 1) != 0)) {
        const std::uint64_t top = std::uint64_t{1} << (p - 1);
        const std::uint64_t all = top | (top - 1);
        if (q == all) {
            q = top; // carried to 2^p: one bit more, same value
            ++lsb;
            if (lsb + (p - 1) > format.maxExponent) {
                result.overflow = true;
                return result;
            }
        } else {
            ++q;
        }
    }
    if (q == 0) {
        return result;
    }
    result.significand = q;
    result.exponent = lsb;
    return result;
}

} // namespace mesh
