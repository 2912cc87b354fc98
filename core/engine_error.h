// The one error type of the engine: what a calculation's guard catches.
#pragma once

#include <stdexcept>
#include <string>

namespace mesh {

// Raised by the number parse, the elevation rounding and the range checks of a calculation.
// The message names the input that failed (UTF-8).
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mesh
