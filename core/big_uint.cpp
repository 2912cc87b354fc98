// A small arbitrary-precision unsigned integer and the correctly rounded quotient built on it.
#include "big_uint.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace mesh {

namespace {

constexpr int kLimbBits = 32;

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

    // q = floor(num / den * 2^(scale2 - lsb)) has at most p bits: restoring division.
    const std::int64_t shift = scale2 - lsb;
    BigUint rem = num;
    BigUint divisor = den;
    if (shift >= 0) {
        rem.shiftLeft(shift);
    } else {
        divisor.shiftLeft(-shift);
    }
    BigUint step = divisor;
    step.shiftLeft(p - 1);
    std::uint64_t q = 0;
    for (int bit = p - 1; bit >= 0; --bit) {
        if (compare(rem, step) >= 0) {
            rem.subtract(step);
            q |= std::uint64_t{1} << bit;
        }
        step.shiftRight(1);
    }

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
