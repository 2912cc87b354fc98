// Fuzzes the number parse and the elevation rounding: any text, both separators.
#include "fuzz_input.h"
#include "engine_error.h"
#include "number.h"

#include <bit>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string t = mesh::fuzz::text(data, size);
    for (const char16_t sep : {u'.', u','}) {
        try {
            const mesh::Extended x = mesh::parseNumber(t, sep);
            // One form per value: normal numbers carry their top bit, subnormals sit at the bottom.
            if (x.significand != 0 && !(x.significand >> 63) && x.exponent != -16445)
                std::abort();
            if (x.significand == 0 && x.exponent != 0)
                std::abort();
            try {
                (void)mesh::roundHalfEven(x);
            } catch (const mesh::EngineError&) {
            }
            (void)mesh::degreesFromParts(x, x, x);
        } catch (const mesh::EngineError&) {
        }
    }
    return 0;
}
