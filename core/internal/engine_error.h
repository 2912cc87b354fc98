// The exception of the windows' number parse, inside the model: the calculation catches it at its
// one guard and reports a stage of its outcome. The model's faults seen by presenters are values
// from core/fault.h.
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
