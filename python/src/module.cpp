// The module meshcode._core: its exception, and the pieces every function of it shares.
#include "binding.h"
#include "mesh_version.h"

#include "core/requests.h"

#include <pybind11/eval.h>

#include <cstring>

namespace mesh::python {

// Holds the helpers that the module's functions share, and sets the module up. levelOf and
// readCodes turn arguments into model values or throw Error. CodeColumn allocates a NumPy array
// and fills it through a raw pointer; just one of its two pointers is set, and each write branches
// on that. The module block creates the Python exception class, registers the translator that
// turns Error into it, and then lets the define functions add theirs.
grid::Level levelOf(std::string_view key)
{
    const grid::LevelRequest request = grid::levelRequested(key);
    if (!request.refusal)
        return request.level;
    throw Error(Fault::LevelUnknown, request.refusal.describe(Language::English));
}

std::string where(bool scalar, std::size_t index)
{
    return scalar ? std::string() : "index " + numberText(index) + ": ";
}

namespace {

py::array columnOf(std::size_t size, bool asInt)
{
    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(size)};
    if (asInt)
        return py::array_t<std::int64_t>(shape);
    // The width comes from kCodeWidth so that NumPy's element size matches the step used by set:
    // 11 units of 4 bytes, 44 bytes a code.
    return py::array(py::dtype("<U" + numberText(kCodeWidth)), shape);
}

} // namespace

// Allocates a Python object, so it needs the GIL; the set calls afterwards touch only the raw
// buffer.
CodeColumn::CodeColumn(std::size_t size, bool asInt) : array_(columnOf(size, asInt))
{
    // Every element is written, or left as an empty text or 0 for a code that is missing.
    if (asInt) {
        number_ = static_cast<std::int64_t*>(array_.mutable_data());
        std::fill_n(number_, size, 0);
    } else {
        text_ = static_cast<std::uint32_t*>(array_.mutable_data());
        // memset counts bytes: 3 codes take 3 * 11 * 4 = 132.
        std::memset(text_, 0, size * kCodeWidth * sizeof(std::uint32_t));
    }
}

void CodeColumn::set(std::size_t index, std::string_view code)
{
    // Builds the number digit by digit, "5339" giving 5, 53, 533, 5339, so the text must be digits
    // only.
    if (number_) {
        std::int64_t v = 0;
        for (const char c : code)
            v = v * 10 + (c - '0');
        number_[index] = v;
        return;
    }
    std::uint32_t* out = text_ + index * kCodeWidth;
    std::size_t k = 0;
    for (; k < code.size(); ++k)
        out[k] = static_cast<unsigned char>(code[k]);
    // Clears the rest of the element, so a shorter text written over a longer one leaves no tail.
    for (; k < kCodeWidth; ++k)
        out[k] = 0;
}

void CodeColumn::set(std::size_t index, const grid::Cell& cell)
{
    if (number_) {
        number_[index] = static_cast<std::int64_t>(grid::codeNumber(cell));
        return;
    }
    // Codes are ASCII digits of at most kCodeWidth: short enough for the string's own buffer.
    thread_local std::string code;
    // The buffer is reused between calls and appendCode adds to its end, so it must be emptied
    // first. Being thread_local, it is not shared by loops running without the GIL.
    code.clear();
    grid::appendCode(code, cell);
    set(index, code);
}

void CodeColumn::setNumber(std::size_t index, std::uint64_t number)
{
    if (number_) {
        number_[index] = static_cast<std::int64_t>(number);
        return;
    }
    // Twenty digits hold the largest 64-bit value, 18446744073709551615. They are written from the
    // end backwards, since the remainder gives the last digit first; the loop tests at its foot so
    // that 0 still yields one digit.
    char digits[20];
    char* end = digits + sizeof digits;
    char* begin = end;
    do {
        *--begin = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    set(index, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// The result has the length of the input, with an empty element for a missing code, so callers can
// use one index for both. The first bad code ends the reading.
Cells readCodes(const Codes& codes, bool scalar)
{
    Cells cells(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!codes[i])
            continue;
        const grid::CodeResult r = grid::readCode(*codes[i]);
        if (r.fault != Fault::None)
            throw Error(r.fault,
                        where(scalar, i) + codeBefore(*codes[i]) +
                            describeFault(r.where(), *codes[i], Language::English));
        cells[i] = r.cell;
    }
    return cells;
}

namespace {

std::optional<Fault> faultNamed(std::string_view name)
{
    // Walks the enum upwards until a value has no name, which relies on the named faults following
    // None without a gap. An empty name matches nothing, as the loop stops there.
    for (auto k = static_cast<std::size_t>(Fault::None) + 1; !faultName(static_cast<Fault>(k)).empty(); ++k)
        if (faultName(static_cast<Fault>(k)) == name)
            return static_cast<Fault>(k);
    return std::nullopt;
}

// MeshCodeError keeps its fault through pickling, so that an error raised in a Dask worker
// process reaches the client whole.
constexpr const char* kErrorClass = R"(
class MeshCodeError(ValueError):
    """A refusal of input, in the words meshcode uses. fault is the model's name for what is wrong
    ("CodeCharacter", "LevelUnknown", "StepsNegative", ...), or None for a refusal that is no fault
    of the model's (a value of the wrong type, arrays of different shapes)."""

    def __init__(self, message, fault=None):
        super().__init__(message)
        self.fault = fault

    def __reduce__(self):
        return type(self), (str(self), self.fault)
)";

} // namespace

} // namespace mesh::python

PYBIND11_MODULE(_core, m)
{
    namespace py = pybind11;
    m.doc() = "The exact mesh-code model in C++; use the functions of the package meshcode.";
    m.attr("__version__") = MESH_VERSION;
    py::dict scope;
    // A class takes its __module__ from this name, and pickle finds the class again by module and
    // attribute, so the attribute set below is needed too.
    scope["__name__"] = m.attr("__name__");
    py::exec(mesh::python::kErrorClass, scope);
    // Kept for the life of the interpreter: the translator raises it after the module is gone.
    static py::handle error = py::object(scope["MeshCodeError"]).release();
    m.attr("MeshCodeError") = error;
    // Only Error is caught; another exception leaves the lambda and goes on to the next
    // translator.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const mesh::python::Error& e) {
            py::gil_scoped_acquire gil;
            const py::object fault = e.fault() == mesh::Fault::None ? py::object(py::none())
                                                                    : py::str(std::string(mesh::faultName(e.fault())));
            // Calls the class with message and fault, so its __init__ sets the attribute, and
            // makes that instance the pending Python error.
            PyErr_SetObject(error.ptr(), error(e.what(), fault).ptr());
        }
    });
    // A refusal the package finds before the model is asked, told in the model's words.
    m.def(
        "fail",
        [](std::string_view name, std::string_view value, std::string_view before) {
            const std::optional<mesh::Fault> fault = mesh::python::faultNamed(name);
            // An unknown name is a mistake in the calling package, not in a user's input, so it
            // surfaces as a RuntimeError and not as MeshCodeError.
            if (!fault)
                throw std::logic_error("no fault named " + std::string(name));
            throw mesh::python::Error(
                *fault, std::string(before) + mesh::describeFault({*fault, 0}, value, mesh::Language::English));
        },
        py::arg("fault"), py::arg("value"), py::arg("before") = "");
    mesh::python::definePositions(m);
    mesh::python::defineCells(m);
    mesh::python::defineSets(m);
}
