// What a code's cell is (corners, centre, level) and its relatives: parent, children, the cells
// around it, and the cells that cover a box or polygons.
#include "binding.h"

#include "core/checked_area.h"
#include "core/requests.h"
#include "core/wkb_geometry.h"


#include <cmath>
#include <variant>

namespace mesh::python {

namespace {

// Answers questions about the cells of codes and about areas, with results as NumPy arrays.
// defineCells puts the functions on the Python module. Those that take codes read them with
// readCodes, except standard_codes, which works on the text itself, and then fill either one row
// per code or a Pairs list where a code can yield several cells. The two covers settle level and
// mode, check the area, compute with the GIL released and finish in cellsOfCover, which throws for
// a faulted result and otherwise lists the covering codes. Refusals leave as Error with the
// model's fault.
py::array cellsOfCover(const grid::CoverResult& result, const char* limitName, std::uint64_t maxCells, bool asInt)
{
    // Handled apart from other faults because the message needs the count, which is read from the
    // faulted result, and the limit. maxCells serves only this text here; the limit itself was
    // applied by the call that made the result.
    if (result.fault == Fault::TooManyCells)
        throw Error(Fault::TooManyCells,
                    "the area holds " + numberText(result.cover.count) + " cells, more than " + limitName + "=" +
                        numberText(maxCells) + "; give a smaller area or a larger " + limitName);
    if (result.fault != Fault::None)
        throw Error(result.fault, describeFault({result.fault, 0}, {}, Language::English));
    // A cover belongs to no single code, so the sink gives every cell the index 0, and that column
    // is dropped below.
    Pairs pairs;
    PairSink sink(pairs, result.cover.level, 0);
    result.cover.forEach(sink);
    // arrays returns the tuple (index, codes); element 1 is the codes.
    return pairs.arrays(asInt)[1].cast<py::array>();
}

grid::CoverMode coverModeOf(std::string_view name)
{
    if (const std::optional<grid::CoverMode> mode = grid::coverModeNamed(name))
        return *mode;
    // The rejected name is handed on so that the message can quote it.
    throw Error(Fault::ModeUnknown, describeFault({Fault::ModeUnknown, 0}, name, Language::English));
}

} // namespace

// A side of a box: a double at its exact value, or a decimal text exactly.
exact::Decimal exactValue(const std::variant<double, std::string>& value, const char* name)
{
    if (const double* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) {
            // NaN is tested first: it compares false with everything, so the sign test alone would
            // call it "-inf".
            const char* shown = std::isnan(*d) ? "nan" : *d > 0 ? "inf" : "-inf";
            throw Error(Fault::NumberSyntax,
                        std::string(name) + ": " + describeFault({Fault::NumberSyntax, 0}, shown, Language::English));
        }
        // The double is taken as the binary value it holds, not as the digits the caller typed:
        // 0.1 here is slightly more than one tenth, while the text "0.1" below is read as a
        // decimal.
        return exact::valueOf(*d);
    }
    const std::string& text = std::get<std::string>(value);
    grid::CoordinateRead read = grid::readCoordinate(text);
    // The message starts with the argument's name, as in "south: ", since up to four sides pass
    // through here in one call.
    if (read.fault != Fault::None)
        throw Error(read.fault, std::string(name) + ": " + describeFault({read.fault, 0}, text, Language::English));
    return std::move(read.value);
}


// In all these functions scalar only drops the "index k: " from messages; the result is an array
// even for one code.
void defineCells(py::module_& m)
{
    // Gives one row per code in the order south, west, north, east, with a row of NaN for a
    // missing code, so that row k always answers codes[k].
    m.def(
        "bounds",
        [](const CodeList& codes, bool scalar) {
            const Cells cells = readCodes(codes, scalar);
            py::array_t<double> out({static_cast<py::ssize_t>(cells.size()), py::ssize_t{4}});
            // The array is contiguous by rows, so one pointer can walk through all of it.
            double* d = out.mutable_data();
            for (const std::optional<grid::Cell>& c : cells) {
                if (!c) {
                    // fill_n returns the position after the last value written, which keeps the
                    // pointer on a row boundary: a missing second code fills elements 4 to 7 and
                    // the third code starts at 8.
                    d = std::fill_n(d, 4, std::nan(""));
                    continue;
                }
                const grid::DegreeBounds b = grid::degreeBoundsOf(*c);
                *d++ = b.south;
                *d++ = b.west;
                *d++ = b.north;
                *d++ = b.east;
            }
            return out;
        },
        py::arg("codes"), py::arg("scalar"));
    m.def(
        "centers",
        [](const CodeList& codes, bool scalar) {
            const Cells cells = readCodes(codes, scalar);
            // Two columns, latitude then longitude; code k stands at elements 2k and 2k + 1.
            py::array_t<double> out({static_cast<py::ssize_t>(cells.size()), py::ssize_t{2}});
            double* d = out.mutable_data();
            for (const std::optional<grid::Cell>& c : cells) {
                if (!c) {
                    d = std::fill_n(d, 2, std::nan(""));
                    continue;
                }
                const grid::Point p = grid::centreOf(*c);
                *d++ = p.latitude;
                *d++ = p.longitude;
            }
            return out;
        },
        py::arg("codes"), py::arg("scalar"));
    // Level keys are texts, so the column is built without asInt. A missing code keeps the empty
    // text that CodeColumn starts with.
    m.def(
        "levels",
        [](const CodeList& codes, bool scalar) {
            const Cells cells = readCodes(codes, scalar);
            CodeColumn out(cells.size());
            for (std::size_t k = 0; k < cells.size(); ++k)
                if (cells[k])
                    out.set(k, grid::levelKey(cells[k]->level));
            return out.array();
        },
        py::arg("codes"), py::arg("scalar"));
    m.def(
        "standard_codes",
        [](const CodeList& codes, std::string_view formName, bool scalar, bool asInt) {
            const grid::TwofoldFormRequest form = grid::twofoldFormRequested(formName);
            // The form is settled before any code is looked at, so a wrong name is refused even
            // with an empty list.
            if (form.refusal)
                throw Error(form.refusal.fault.fault, form.refusal.describe(Language::English));
            CodeColumn out(codes.size(), asInt);
            for (std::size_t k = 0; k < codes.size(); ++k) {
                if (!codes[k])
                    continue;
                // Works on the text rather than on a cell from readCodes, so a bad code is refused
                // by standardCode itself and the index and the quoted code are added here.
                const grid::StandardCode standard = grid::standardCode(*codes[k], form.form);
                if (standard.refusal)
                    throw Error(standard.refusal.fault.fault,
                                where(scalar, k) + codeBefore(*codes[k]) +
                                    standard.refusal.describe(Language::English));
                out.set(k, standard.code);
            }
            return out.array();
        },
        py::arg("codes"), py::arg("twofold_form"), py::arg("scalar"), py::arg("as_int") = false);
    m.def(
        "parents",
        [](const CodeList& codes, std::string_view levelKey, bool scalar, bool asInt) {
            // The level comes before the codes: if both are wrong, the caller hears about the
            // level.
            const grid::Level level = levelOf(levelKey);
            const Cells cells = readCodes(codes, scalar);
            CodeColumn out(cells.size(), asInt);
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (!cells[k])
                    continue;
                // The request carries either a refusal or the level to use; parentOf gets that
                // level, not the one asked for.
                const grid::ParentRequest request = grid::parentLevel(*cells[k], level);
                if (request.refusal)
                    throw Error(request.refusal.fault.fault,
                                where(scalar, k) + shown(codes[k]) + ": " + request.refusal.describe(Language::English));
                out.set(k, grid::parentOf(*cells[k], request.level).cell);
            }
            return out.array();
        },
        py::arg("codes"), py::arg("level"), py::arg("scalar"), py::arg("as_int") = false);
    // Returns the pair (index, codes) because a code may have many children. A missing code adds
    // nothing: for codes 0 and 2 present and 1 missing, the index holds only 0s and 2s.
    m.def(
        "children",
        [](const CodeList& codes, std::string_view levelKey, bool scalar, bool asInt) {
            const grid::Level level = levelOf(levelKey);
            const Cells cells = readCodes(codes, scalar);
            Pairs pairs;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (!cells[k])
                    continue;
                // Checked before childrenOf is called, so that a level the cell has no children at
                // is refused with the code quoted.
                if (const Refusal refusal = grid::checkChildren(*cells[k], level))
                    throw Error(refusal.fault.fault,
                                where(scalar, k) + shown(codes[k]) + ": " + refusal.describe(Language::English));
                for (const grid::Cell& c : grid::childrenOf(*cells[k], level)) {
                    pairs.index.push_back(static_cast<std::int64_t>(k));
                    pairs.cells.push_back(c);
                }
            }
            return pairs.arrays(asInt);
        },
        py::arg("codes"), py::arg("level"), py::arg("scalar"), py::arg("as_int") = false);
    m.def(
        "neighbours",
        [](const CodeList& codes, std::int64_t distance, std::uint64_t maxCells, bool scalar, bool asInt) {
            // The distance is shared by all codes, so it is checked once, before they are read,
            // and its message has no index.
            if (const Refusal refusal = grid::checkNeighbourDistance(distance))
                throw Error(refusal.fault.fault, "distance: " + refusal.describe(Language::English));
            const Cells cells = readCodes(codes, scalar);
            Pairs pairs;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                if (!cells[k])
                    continue;
                // maxCells is passed anew for each code, so it bounds the cells around one code
                // and not the length of the whole result.
                const grid::CoverResult around = grid::neighboursWithin(*cells[k], distance, maxCells);
                if (around.fault == Fault::TooManyCells)
                    throw Error(Fault::TooManyCells,
                                where(scalar, k) + shown(codes[k]) +
                                    ": distance=" + numberText(static_cast<std::uint64_t>(distance)) + " reaches " +
                                    numberText(around.cover.count) +
                                    " cells, more than max_cells=" + numberText(maxCells));
                if (around.fault != Fault::None)
                    throw Error(around.fault,
                                where(scalar, k) + shown(codes[k]) + ": " +
                                    describeFault({around.fault, 0}, {}, Language::English));
                // Runs bring only a row and a range of columns, so the sink supplies the level,
                // which is the cell's own, and the index k that ties each neighbour to its code.
                PairSink sink(pairs, cells[k]->level, static_cast<std::int64_t>(k));
                around.cover.forEach(sink);
            }
            return pairs.arrays(asInt);
        },
        py::arg("codes"), py::arg("distance"), py::arg("max_cells"), py::arg("scalar"), py::arg("as_int") = false);
    m.def(
        "cover_box",
        [](const std::variant<double, std::string>& south, const std::variant<double, std::string>& west,
           const std::variant<double, std::string>& north, const std::variant<double, std::string>& east,
           std::string_view levelKey, std::uint64_t maxCells, std::string_view modeName, bool asInt) {
            const grid::Level level = levelOf(levelKey);
            const grid::CoverMode mode = coverModeOf(modeName);
            // The sides are converted in the order written, so with several bad ones the first of
            // south, west, north, east is reported.
            const exact::Decimal s = exactValue(south, "south"), w = exactValue(west, "west"),
                                 n = exactValue(north, "north"), e = exactValue(east, "east");
            // Runs once all four sides are numbers. If the same values would pass as (west, south,
            // east, north), the message says so, to point at a mixed-up argument order.
            if (const Refusal refusal = grid::checkBox(s, w, n, e))
                throw Error(refusal.fault.fault,
                            refusal.describe(Language::English) + "; a box is (south, west, north, east)" +
                                (refusal.swappedPasses ? " (read as (west, south, east, north) they make one)" : ""));
            grid::CoverResult result;
            {
                // The cover works on C++ values alone, so other Python threads may run meanwhile.
                // The inner block ends the release before cellsOfCover, which creates NumPy arrays
                // and needs the GIL; result is declared outside it to survive.
                py::gil_scoped_release release;
                result = grid::coverBox(s, w, n, e, level, maxCells, mode);
            }
            return cellsOfCover(result, "max_cells", maxCells, asInt);
        },
        py::arg("south"), py::arg("west"), py::arg("north"), py::arg("east"), py::arg("level"),
        py::arg("max_cells"), py::arg("mode"), py::arg("as_int") = false);
    m.def(
        "cover_wkb",
        [](const py::bytes& wkb, std::string_view levelKey, std::uint64_t maxCells, std::string_view modeName,
           bool asInt) {
            const grid::Level level = levelOf(levelKey);
            const grid::CoverMode mode = coverModeOf(modeName);
            // Copies the buffer with its length, so zero bytes inside the data are kept.
            const std::string bytes = wkb;
            const std::optional<std::vector<grid::Polygon>> polygons =
                wkb::readWkbPolygons(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            // An empty optional means the bytes gave no usable polygons; it carries no fault of
            // its own, so fault and words are chosen here.
            if (!polygons)
                throw Error(Fault::GeometryType, "not a polygon or multipolygon of finite two-dimensional points");
            // The geometry is checked before the GIL is released, and the refusal is followed by
            // the model's hint for that fault.
            if (const Refusal refusal = grid::checkPolygons(*polygons))
                throw Error(refusal.fault.fault, refusal.describe(Language::English) + "; " +
                                                     std::string(faultHint(refusal.fault.fault, Language::English)));
            grid::CoverResult result;
            {
                // As in cover_box, only C++ values are used until the block ends, and the GIL is
                // held again for building the array.
                py::gil_scoped_release release;
                result = grid::coverPolygons(*polygons, level, maxCells, {}, mode);
            }
            return cellsOfCover(result, "max_cells", maxCells, asInt);
        },
        py::arg("wkb"), py::arg("level"), py::arg("max_cells"), py::arg("mode"), py::arg("as_int") = false);
}

} // namespace mesh::python
