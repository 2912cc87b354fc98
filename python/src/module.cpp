// The module meshcode._core: its exception, and the pieces every function of it shares.
#include "binding.h"
#include "mesh_version.h"

#include "core/requests.h"

#include <cstring>

namespace mesh::python {

grid::Level levelOf(std::string_view key)
{
    const grid::LevelRequest request = grid::levelRequested(key);
    if (!request.refusal)
        return request.level;
    // The same words as meshcode's, with the keyword Python passes it by.
    throw Error("level='" + escapedInput(key) + "': " + request.refusal.describe(Language::English));
}

std::string where(bool scalar, std::size_t index)
{
    return scalar ? std::string() : "index " + numberText(index) + ": ";
}

CodeColumn::CodeColumn(std::size_t size)
    : array_(py::dtype("<U" + numberText(kCodeWidth)), std::vector<py::ssize_t>{static_cast<py::ssize_t>(size)})
{
    data_ = static_cast<std::uint32_t*>(array_.mutable_data());
    std::memset(data_, 0, size * kCodeWidth * sizeof(std::uint32_t));
}

void CodeColumn::set(std::size_t index, std::string_view code)
{
    std::uint32_t* out = data_ + index * kCodeWidth;
    std::size_t k = 0;
    for (; k < code.size(); ++k)
        out[k] = static_cast<unsigned char>(code[k]);
    for (; k < kCodeWidth; ++k)
        out[k] = 0;
}

void CodeColumn::set(std::size_t index, const grid::Cell& cell)
{
    // Codes are ASCII digits of at most kCodeWidth: short enough for the string's own buffer.
    thread_local std::string code;
    code.clear();
    grid::appendCode(code, cell);
    set(index, code);
}

std::vector<grid::Cell> readCodes(const Codes& codes, bool scalar)
{
    std::vector<grid::Cell> cells;
    cells.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const grid::CodeResult r = grid::readCode(codes[i]);
        if (r.fault != Fault::None)
            throw Error(where(scalar, i) + escapedInput(codes[i]) + ": " +
                        describeFault(r.where(), codes[i], Language::English));
        cells.push_back(r.cell);
    }
    return cells;
}

} // namespace mesh::python

PYBIND11_MODULE(_core, m)
{
    namespace py = pybind11;
    m.doc() = "The exact mesh-code model in C++; use the functions of the package meshcode.";
    m.attr("__version__") = MESH_VERSION;
    py::register_exception<mesh::python::Error>(m, "MeshCodeError", PyExc_ValueError);
    mesh::python::definePositions(m);
    mesh::python::defineCells(m);
    mesh::python::defineSets(m);
}
