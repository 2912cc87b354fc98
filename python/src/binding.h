// What the module's functions share: the one exception, level names, and columns of codes as
// NumPy arrays. Python sees faults only as MeshCodeError, with the model's English words.
#pragma once

#include "core/fault.h"
#include "core/mesh_levels.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::python {

namespace py = pybind11;

// Raised as meshcode.MeshCodeError, a ValueError.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The level of a key, or Error naming the keys there are.
grid::Level levelOf(std::string_view key);

// "index 3: " before a message about one element of an array; nothing for a scalar.
std::string where(bool scalar, std::size_t index);

// The most digits a code has: the width of the NumPy string arrays of codes.
inline constexpr std::size_t kCodeWidth = 11;

// A NumPy array of fixed-width strings (dtype <U11) written from C++ without the interpreter, so
// that the loop that fills it can run with the GIL released.
class CodeColumn {
public:
    explicit CodeColumn(std::size_t size);
    void set(std::size_t index, std::string_view code);
    void set(std::size_t index, const grid::Cell& cell);
    py::array array() const { return array_; }

private:
    py::array array_;
    std::uint32_t* data_ = nullptr; // UCS-4, kCodeWidth units per element, NUL-padded
};

// Codes read from a Python list of str; each fault raised with its index unless scalar.
std::vector<grid::Cell> readCodes(const std::vector<std::string>& codes, bool scalar);

void definePositions(py::module_& m);
void defineCells(py::module_& m);

} // namespace mesh::python
