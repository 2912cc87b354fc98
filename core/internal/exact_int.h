// The long form of exact::Int for the model's own arithmetic: the magnitude that the face keeps
// opaque, and the two ways between an Int and a BigUint.
#pragma once

#include "core/exact_decimal.h"
#include "core/internal/big_uint.h"

namespace mesh::exact {

struct Int::Magnitude {
    BigUint value;
};

struct IntParts {
    // |v|, in either form.
    static BigUint magnitude(const Int& v);
    // |v| to read without a copy: the magnitude v holds, or |v| made in spare when v is small.
    static const BigUint& magnitude(const Int& v, BigUint& spare);
    // The value -magnitude or +magnitude in its one form: inline when it fits in 64 bits.
    static Int make(bool negative, BigUint magnitude);
};

} // namespace mesh::exact
