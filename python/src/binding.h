// What the module's functions share: the one exception, level names, and columns of codes as
// NumPy arrays. Python sees faults only as MeshCodeError, with the model's English words and the
// fault's name.
#pragma once

#include "core/exact_decimal.h"
#include "core/fault.h"
#include "core/mesh_levels.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mesh::python {

namespace py = pybind11;

// Raised as meshcode.MeshCodeError, a ValueError, whose `fault` is faultName(fault) (None for
// Fault::None: a refusal that is no fault of the model's, such as arrays of different lengths).
class Error : public std::runtime_error {
public:
    Error(Fault fault, const std::string& message) : std::runtime_error(message), fault_(fault) {}
    Fault fault() const { return fault_; }

private:
    Fault fault_;
};

// The level of a key, or Error (Fault::LevelUnknown) in the model's words.
grid::Level levelOf(std::string_view key);

// "index 3: " before a message about one element of an array; nothing for a scalar.
std::string where(bool scalar, std::size_t index);

// The most digits a code has: the width of the NumPy string arrays of codes.
inline constexpr std::size_t kCodeWidth = 11;

// A NumPy array of codes written from C++ without the interpreter, so that the loop that fills it
// can run with the GIL released: fixed-width strings (dtype <U11), or with asInt each code's
// digits read as a number (int64), which every code keeps, since its first digit is never 0.
class CodeColumn {
public:
    explicit CodeColumn(std::size_t size, bool asInt = false);
    // A code's digits (or, in a column of texts, any ASCII text of at most kCodeWidth).
    void set(std::size_t index, std::string_view code);
    void set(std::size_t index, const grid::Cell& cell);
    // A code given as its number (grid::codeNumber).
    void setNumber(std::size_t index, std::uint64_t number);
    py::array array() const { return array_; }

private:
    py::array array_;
    std::uint32_t* text_ = nullptr;  // UCS-4, kCodeWidth units per element, NUL-padded
    std::int64_t* number_ = nullptr; // or the codes as numbers
};

// Codes as the package passes them: texts (str, or bytes taken as UTF-8), None for a missing one.
using Codes = std::vector<std::optional<std::string>>;
// Cells of codes; no cell for a missing code.
using Cells = std::vector<std::optional<grid::Cell>>;

// Codes an argument takes: a list as Codes, or an int64 array of codes as numbers, each read as
// the text of its digits, so that a number that is no code is refused in a text's words.
struct CodeList : Codes {
};

// Codes read from a Python list; each fault raised with its index unless scalar.
Cells readCodes(const Codes& codes, bool scalar);

// A whole number in a message, with its sign.
inline std::string signedText(std::int64_t v)
{
    return v < 0 ? "-" + numberText(0 - static_cast<std::uint64_t>(v)) : numberText(static_cast<std::uint64_t>(v));
}

// A code as a message quotes it before what is wrong with it (a missing one never is).
inline std::string shown(const std::optional<std::string>& code)
{
    return escapedInput(code ? *code : std::string());
}

// A code quoted before what is wrong with it ("5339x: "); nothing for an empty code, whose fault
// ("the code is empty") already says all there is.
inline std::string codeBefore(const std::string& code)
{
    return code.empty() ? std::string() : escapedInput(code) + ": ";
}

// Cells listed per code: the index of the code each came from, and the cells.
struct Pairs {
    std::vector<std::int64_t> index;
    std::vector<grid::Cell> cells;

    py::tuple arrays(bool asInt) const
    {
        py::array_t<std::int64_t> of(static_cast<py::ssize_t>(index.size()));
        std::copy(index.begin(), index.end(), of.mutable_data());
        CodeColumn codes(cells.size(), asInt);
        for (std::size_t k = 0; k < cells.size(); ++k)
            codes.set(k, cells[k]);
        return py::make_tuple(of, codes.array());
    }
};

class PairSink : public grid::RunSink {
public:
    PairSink(Pairs& pairs, grid::Level level, std::int64_t index) : pairs_(pairs), level_(level), index_(index) {}
    void run(std::int64_t row, std::int64_t column0, std::int64_t column1) override
    {
        for (std::int64_t column = column0; column < column1; ++column) {
            pairs_.index.push_back(index_);
            pairs_.cells.push_back({level_, row, column});
        }
    }

private:
    Pairs& pairs_;
    grid::Level level_;
    std::int64_t index_;
};

// A number given to the model exactly: a double at its exact value, or a decimal text; a NaN, an
// infinity or a text that is no decimal raises Error with `name`.
exact::Decimal exactValue(const std::variant<double, std::string>& value, const char* name);


void definePositions(py::module_& m);
void defineCells(py::module_& m);
void defineSets(py::module_& m);

} // namespace mesh::python

namespace pybind11::detail {

template <>
struct type_caster<mesh::python::CodeList> {
    PYBIND11_TYPE_CASTER(mesh::python::CodeList, const_name("list[str | bytes | None] | numpy.ndarray[int64]"));

    bool load(handle source, bool convert)
    {
        if (isinstance<array_t<std::int64_t>>(source)) {
            const auto numbers = array_t<std::int64_t, array::c_style | array::forcecast>::ensure(source);
            value.clear();
            value.reserve(static_cast<std::size_t>(numbers.size()));
            const std::int64_t* n = numbers.data();
            for (ssize_t k = 0; k < numbers.size(); ++k)
                value.emplace_back(mesh::python::signedText(n[k]));
            return true;
        }
        make_caster<mesh::python::Codes> texts;
        if (!texts.load(source, convert))
            return false;
        static_cast<mesh::python::Codes&>(value) = cast_op<mesh::python::Codes&&>(std::move(texts));
        return true;
    }
};

} // namespace pybind11::detail
