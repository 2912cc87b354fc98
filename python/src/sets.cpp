// Operations on cells as sets: rings and disks of any radius, distances in steps, compact and
// uncompact, the outline of a set of cells, areas on GRS80, and a point at fractions of a cell.
#include "binding.h"

#include "core/cell_area.h"
#include "core/dissolve.h"
#include "core/grid_operations.h"
#include "core/requests.h"


#include <cmath>

namespace mesh::python {

namespace {

// The cells of the codes given, the missing ones left out.
std::vector<grid::Cell> present(const Cells& cells)
{
    // Order and duplicates are kept, but an index into the result no longer matches the input once
    // a missing code is dropped. A message that names a position must therefore be made from the
    // Cells, before this call.
    std::vector<grid::Cell> out;
    out.reserve(cells.size());
    for (const std::optional<grid::Cell>& c : cells)
        if (c)
            out.push_back(*c);
    return out;
}

using Square = grid::CoverResult (*)(const grid::Cell&, std::int64_t, std::uint64_t);

// The cells of `square` (ring or disk) around each code, listed per code.
py::tuple around(const CodeList& codes, std::int64_t k, std::uint64_t maxCells, bool scalar, bool asInt, Square square)
{
    // Tested before the codes are read, so a negative k is the fault reported even when a code is
    // bad too, or when no codes are given.
    if (k < 0)
        throw Error(Fault::StepsNegative,
                    "k: " + describeFault({Fault::StepsNegative, 0}, signedText(k), Language::English));
    const Cells cells = readCodes(codes, scalar);
    Pairs pairs;
    // A missing code adds no pairs but still uses up its index. With the second of three codes
    // missing, the pairs carry the indices 0 and 2.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i])
            continue;
        // The limit holds for each code by itself, since every call gets the full maxCells. With a
        // limit of 10, two codes that reach 9 cells each pass and give 18 pairs.
        const grid::CoverResult r = square(*cells[i], k, maxCells);
        if (r.fault == Fault::TooManyCells)
            throw Error(Fault::TooManyCells,
                        where(scalar, i) + shown(codes[i]) + ": k=" + signedText(k) + " reaches " +
                            numberText(r.cover.count) + " cells, more than max_cells=" + numberText(maxCells));
        if (r.fault != Fault::None)
            throw Error(r.fault,
                        where(scalar, i) + shown(codes[i]) + ": " +
                            describeFault({r.fault, 0}, *codes[i], Language::English));
        // A sink is made per code because the codes may differ in level, while pairs gathers the
        // cells of all of them. The index i tells which code a cell came from.
        PairSink sink(pairs, cells[i]->level, static_cast<std::int64_t>(i));
        r.cover.forEach(sink);
    }
    return pairs.arrays(asInt);
}

// Each polygon as GeoJSON's coordinates: rings of [longitude, latitude].
py::list coordinatesOf(const std::vector<grid::OutlinePolygon>& polygons)
{
    // Three levels of lists: polygons, their rings, and the points of a ring. These are Python
    // objects, so the caller must hold the GIL.
    py::list out;
    for (const grid::OutlinePolygon& polygon : polygons) {
        py::list rings;
        for (const grid::CornerRing& ring : polygon.rings) {
            py::list points;
            for (const grid::GridCorner& corner : ring) {
                const grid::Point p = grid::pointOfCorner(corner);
                points.append(py::make_tuple(p.longitude, p.latitude));
            }
            rings.append(points);
        }
        out.append(rings);
    }
    return out;
}

} // namespace

// Only compact, uncompact and dissolve release the GIL, and only around the grid call: codes are
// turned into plain cells before it, and Python arrays or lists are made after it. The other
// functions hold the GIL throughout.
void defineSets(py::module_& m)
{
    m.def(
        "ring",
        [](const CodeList& codes, std::int64_t k, std::uint64_t maxCells, bool scalar, bool asInt) {
            return around(codes, k, maxCells, scalar, asInt, &grid::ringOf);
        },
        py::arg("codes"), py::arg("k"), py::arg("max_cells"), py::arg("scalar"), py::arg("as_int") = false);
    m.def(
        "disk",
        [](const CodeList& codes, std::int64_t k, std::uint64_t maxCells, bool scalar, bool asInt) {
            return around(codes, k, maxCells, scalar, asInt, &grid::diskOf);
        },
        py::arg("codes"), py::arg("k"), py::arg("max_cells"), py::arg("scalar"), py::arg("as_int") = false);
    m.def(
        "distances",
        [](const CodeList& a, const CodeList& b, bool scalar) {
            if (a.size() != b.size())
                throw Error(Fault::None,
                            "the two arrays of codes differ in length (" + numberText(a.size()) + " and " +
                                numberText(b.size()) + ")");
            // Both columns are read whole before any distance is taken, a before b.
            const Cells from = readCodes(a, scalar), to = readCodes(b, scalar);
            py::array_t<std::int64_t> out(static_cast<py::ssize_t>(from.size()));
            std::int64_t* d = out.mutable_data();
            for (std::size_t i = 0; i < from.size(); ++i) {
                // The new array starts uninitialised, so each element must be written. A pair with
                // a missing code keeps this 0, as an int64 has no NaN to mark it.
                d[i] = 0;
                if (!from[i] || !to[i])
                    continue;
                // Only the two cells of one pair must share a level; different positions may have
                // different levels.
                if (const Refusal refusal = grid::checkSameLevel(*from[i], *to[i]))
                    throw Error(refusal.fault.fault, where(scalar, i) + shown(a[i]) + ", " + shown(b[i]) + ": " +
                                                         refusal.describe(Language::English));
                // Two cells of one level, read from codes, lie in the area: nothing else can fail.
                d[i] = grid::distanceBetween(*from[i], *to[i]).steps;
            }
            return out;
        },
        py::arg("a"), py::arg("b"), py::arg("scalar"));
    m.def(
        "compact",
        [](const CodeList& codes, bool asInt) {
            const std::vector<grid::Cell> cells = present(readCodes(codes, false));
            // Declared outside the block so that the result outlives it. The closing brace takes
            // the GIL back before the code column is built.
            grid::CellsResult r;
            {
                py::gil_scoped_release release;
                r = grid::compact(cells);
            }
            // Cells read from codes lie in the area, the only fault compact has.
            CodeColumn out(r.cells.size(), asInt);
            for (std::size_t k = 0; k < r.cells.size(); ++k)
                out.set(k, r.cells[k]);
            return out.array();
        },
        py::arg("codes"), py::arg("as_int") = false);
    m.def(
        "uncompact",
        [](const CodeList& codes, std::string_view levelKey, std::uint64_t maxCells, bool asInt) {
            const grid::Level level = levelOf(levelKey);
            const Cells read = readCodes(codes, false);
            // Runs over the cells with the missing ones still in place, so that i is the position
            // in the caller's codes. A cell already of the wanted level needs no splitting and
            // skips the check.
            for (std::size_t i = 0; i < read.size(); ++i)
                if (read[i] && read[i]->level != level)
                    if (const Refusal refusal = grid::checkChildren(*read[i], level))
                        throw Error(refusal.fault.fault,
                                    where(false, i) + shown(codes[i]) + ": " + refusal.describe(Language::English));
            const std::vector<grid::Cell> cells = present(read);
            grid::CellsResult r;
            {
                py::gil_scoped_release release;
                // Here maxCells bounds the cells of all codes together, not those of each code as
                // in ring and disk.
                r = grid::uncompact(cells, level, maxCells);
            }
            if (r.fault == Fault::TooManyCells)
                throw Error(Fault::TooManyCells,
                            "the codes hold more than max_cells=" + numberText(maxCells) + " cells");
            // No single code is to blame at this point, so the fault is described with an empty
            // text.
            if (r.fault != Fault::None)
                throw Error(r.fault, describeFault({r.fault, 0}, {}, Language::English));
            CodeColumn out(r.cells.size(), asInt);
            for (std::size_t k = 0; k < r.cells.size(); ++k)
                out.set(k, r.cells[k]);
            return out.array();
        },
        py::arg("codes"), py::arg("level"), py::arg("max_cells"), py::arg("as_int") = false);
    m.def(
        "dissolve",
        [](const CodeList& codes, std::uint64_t maxCells) {
            const std::vector<grid::Cell> cells = present(readCodes(codes, false));
            grid::DissolveResult r;
            {
                py::gil_scoped_release release;
                r = grid::dissolve(cells, maxCells);
            }
            // The limit counts cells of the finest level among the codes, so a single fine code
            // beside coarse ones can be enough to pass it.
            if (r.fault == Fault::TooManyCells)
                throw Error(Fault::TooManyCells,
                            "the codes split into more than max_cells=" + numberText(maxCells) +
                                " cells of the finest size given");
            if (r.fault != Fault::None)
                throw Error(r.fault, describeFault({r.fault, 0}, {}, Language::English));
            return coordinatesOf(r.polygons);
        },
        py::arg("codes"), py::arg("max_cells"));
    m.def(
        "areas",
        [](const CodeList& codes, bool scalar) {
            // Comes first, so a build without areas raises even for an empty list of codes.
            if (!grid::haveCellArea())
                throw Error(Fault::None, "this build has no cell areas (it was built without GeographicLib)");
            const Cells cells = readCodes(codes, scalar);
            py::array_t<double> out(static_cast<py::ssize_t>(cells.size()));
            double* d = out.mutable_data();
            // The pointer moves on for a missing code too, which keeps each area at the position
            // of its code.
            for (const std::optional<grid::Cell>& c : cells)
                *d++ = c ? grid::cellAreaSquareKilometres(*c) : std::nan("");
            return out;
        },
        py::arg("codes"), py::arg("scalar"));
    m.def(
        "points_at",
        [](const CodeList& codes, const std::variant<double, std::string>& north,
           const std::variant<double, std::string>& east, bool scalar) {
            // The two fractions are read once and apply to every code; north is read first, and
            // both before the codes.
            const exact::Decimal n = exactValue(north, "north"), e = exactValue(east, "east");
            const Cells cells = readCodes(codes, scalar);
            // One row per code, latitude then longitude, filled through a single running pointer.
            // Three codes with the second missing give lat, lon, NaN, NaN, lat, lon.
            py::array_t<double> out({static_cast<py::ssize_t>(cells.size()), py::ssize_t{2}});
            double* d = out.mutable_data();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (!cells[i]) {
                    // fill_n returns the place after the last value written, so d moves past the
                    // whole row; otherwise later points would land in the wrong rows.
                    d = std::fill_n(d, 2, std::nan(""));
                    continue;
                }
                const grid::PointResult r = grid::pointAt(*cells[i], n, e);
                // The model's one fault here: a fraction that reaches beyond the area, unread.
                if (r.fault != Fault::None)
                    throw Error(r.fault, "a fraction of a cell is less than 10000 in size");
                *d++ = r.point.latitude;
                *d++ = r.point.longitude;
            }
            return out;
        },
        py::arg("codes"), py::arg("north"), py::arg("east"), py::arg("scalar"));
}

} // namespace mesh::python
