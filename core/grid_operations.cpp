// Rings, disks, distances, compacting and points inside a cell, on the grid of mesh_levels.
#include "core/grid_operations.h"

#include "core/angle_units.h"
#include "core/sort_asking.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace mesh::grid {

namespace {

// The rows and columns of the coded area at a level, [lo, hi) both ways.
struct AreaRange {
    std::int64_t lo, hi;
};
AreaRange areaOf(Level level)
{
    const std::int64_t span = eighthsPerCell(level);
    return {kAreaBegin / span, kAreaEnd / span};
}

// The square of cells within k steps of the cell, cut to the area; k is at most the area's width,
// so nothing below comes near the 64-bit limits.
struct Square {
    std::int64_t r0, r1, c0, c1; // [r0, r1) × [c0, c1)
};
Square squareOf(const Cell& cell, std::int64_t k, AreaRange a)
{
    return {std::max(cell.row - k, a.lo), std::min(cell.row + k + 1, a.hi), std::max(cell.column - k, a.lo),
            std::min(cell.column + k + 1, a.hi)};
}

using Key = std::tuple<std::size_t, std::int64_t, std::int64_t>; // place in kCompactLevels, row, column

std::size_t chainIndex(Level level)
{
    return static_cast<std::size_t>(std::find(kCompactLevels.begin(), kCompactLevels.end(), level) -
                                    kCompactLevels.begin());
}

} // namespace

CoverResult ringOf(const Cell& cell, std::int64_t k, std::uint64_t maxCells)
{
    CoverResult res;
    res.cover.level = cell.level;
    if (!inArea(cell)) {
        res.fault = Fault::OutsideArea;
        return res;
    }
    const AreaRange a = areaOf(cell.level);
    // Every cell of the area lies within hi − lo − 1 steps of every other.
    if (k < 0 || k >= a.hi - a.lo)
        return res;
    const Square q = squareOf(cell, k, a);
    const bool south = cell.row - k >= a.lo;
    const bool north = k > 0 && cell.row + k < a.hi;
    const bool west = cell.column - k >= a.lo;
    const bool east = k > 0 && cell.column + k < a.hi;
    // Rows strictly between the south and north sides of the square hold only its west and east
    // cells.
    const std::int64_t between = (q.r1 - q.r0) - (south ? 1 : 0) - (north ? 1 : 0);
    const std::int64_t width = q.c1 - q.c0;
    const auto count = static_cast<std::uint64_t>((south ? width : 0) + (north ? width : 0) +
                                                  between * ((west ? 1 : 0) + (east ? 1 : 0)));
    res.cover.count = count;
    if (count > maxCells) {
        res.fault = Fault::TooManyCells;
        return res;
    }
    res.cover.firstRow = q.r0;
    for (std::int64_t r = q.r0; r < q.r1; ++r) {
        std::vector<std::pair<std::int64_t, std::int64_t>> spans;
        if ((r == cell.row - k) || (r == cell.row + k)) {
            spans.push_back({q.c0, q.c1});
        } else {
            if (west)
                spans.push_back({cell.column - k, cell.column - k + 1});
            if (east)
                spans.push_back({cell.column + k, cell.column + k + 1});
        }
        res.cover.rows.push_back(std::move(spans));
    }
    return res;
}

CoverResult diskOf(const Cell& cell, std::int64_t k, std::uint64_t maxCells)
{
    CoverResult res;
    res.cover.level = cell.level;
    if (!inArea(cell)) {
        res.fault = Fault::OutsideArea;
        return res;
    }
    if (k < 0)
        return res;
    const AreaRange a = areaOf(cell.level);
    const Square q = squareOf(cell, std::min(k, a.hi - a.lo), a);
    res.cover.count = static_cast<std::uint64_t>(q.r1 - q.r0) * static_cast<std::uint64_t>(q.c1 - q.c0);
    if (res.cover.count > maxCells) {
        res.fault = Fault::TooManyCells;
        return res;
    }
    res.cover.firstRow = q.r0;
    res.cover.rows.assign(static_cast<std::size_t>(q.r1 - q.r0), {{q.c0, q.c1}});
    return res;
}

DistanceResult distanceBetween(const Cell& a, const Cell& b)
{
    if (a.level != b.level)
        return {Fault::LevelMismatch, 0};
    if (!inArea(a) || !inArea(b))
        return {Fault::OutsideArea, 0};
    return {Fault::None, std::max(a.row > b.row ? a.row - b.row : b.row - a.row,
                                  a.column > b.column ? a.column - b.column : b.column - a.column)};
}

CellsResult compact(const std::vector<Cell>& cells, const StopCheck& stop)
{
    const CellsResult stopped{Fault::Stopped, {}};
    std::set<Key> set;
    std::size_t step = 0;
    for (const Cell& c : cells) {
        if (!inArea(c))
            return {Fault::OutsideArea, {}};
        if (stopAsked(stop, ++step))
            return stopped;
        if (c.level == Level::Twofold) {
            for (const Cell& s : childrenOf(c, Level::Standard))
                set.insert({chainIndex(s.level), s.row, s.column});
        } else {
            set.insert({chainIndex(c.level), c.row, c.column});
        }
    }
    const auto ratio = [](std::size_t i) {
        return eighthsPerCell(kCompactLevels[i - 1]) / eighthsPerCell(kCompactLevels[i]);
    };
    // A cell inside another given cell adds nothing.
    for (auto it = set.begin(); it != set.end();) {
        if (stopAsked(stop, ++step))
            return stopped;
        auto [i, r, c] = *it;
        bool inside = false;
        while (i > 0 && !inside) {
            const std::int64_t f = ratio(i);
            r = exact::floorDiv(r, f);
            c = exact::floorDiv(c, f);
            --i;
            inside = set.contains({i, r, c});
        }
        it = inside ? set.erase(it) : std::next(it);
    }
    // From the finest level up, the cells whose every child is there take the children's place;
    // with no cell inside another, a full count means every child.
    for (std::size_t i = kCompactLevels.size() - 1; i > 0; --i) {
        const std::int64_t f = ratio(i);
        std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> children;
        for (auto it = set.lower_bound({i, INT64_MIN, INT64_MIN}); it != set.end() && std::get<0>(*it) == i; ++it) {
            if (stopAsked(stop, ++step))
                return stopped;
            ++children[{exact::floorDiv(std::get<1>(*it), f), exact::floorDiv(std::get<2>(*it), f)}];
        }
        for (const auto& [parent, n] : children) {
            if (n != f * f)
                continue;
            if (stopAsked(stop, ++step))
                return stopped;
            for (std::int64_t r = 0; r < f; ++r)
                for (std::int64_t c = 0; c < f; ++c)
                    set.erase({i, parent.first * f + r, parent.second * f + c});
            set.insert({i - 1, parent.first, parent.second});
        }
    }
    std::vector<std::pair<std::string, Cell>> coded;
    coded.reserve(set.size());
    for (const auto& [i, r, c] : set) {
        if (stopAsked(stop, ++step))
            return stopped;
        const Cell cell{kCompactLevels[i], r, c};
        coded.push_back({codeOf(cell), cell});
    }
    if (!sortAsking(coded, [](const auto& x, const auto& y) { return x.first < y.first; }, stop))
        return stopped;
    CellsResult res;
    res.cells.reserve(coded.size());
    for (const auto& [code, cell] : coded)
        res.cells.push_back(cell);
    return res;
}

CellsResult uncompact(const std::vector<Cell>& cells, Level level, std::uint64_t maxCells, const StopCheck& stop)
{
    const CellsResult stopped{Fault::Stopped, {}};
    std::uint64_t total = 0;
    for (const Cell& c : cells) {
        if (!inArea(c))
            return {Fault::OutsideArea, {}};
        if (c.level != level && !nests(c.level, level))
            return {Fault::LevelMismatch, {}};
        const auto side = static_cast<std::uint64_t>(eighthsPerCell(c.level) / eighthsPerCell(level));
        total += side * side; // at most 409,600 a cell: far from overflow for any vector
    }
    if (total > maxCells)
        return {Fault::TooManyCells, {}, total};
    // Code numbers sort as the codes do (one level, one length) and far faster than cells whose
    // number each comparison would work out again.
    std::vector<std::uint64_t> numbers;
    numbers.reserve(static_cast<std::size_t>(total));
    std::size_t step = 0;
    for (const Cell& c : cells) {
        if (c.level == level) {
            numbers.push_back(codeNumber(c));
            continue;
        }
        if (stop())
            return stopped;
        for (const Cell& child : childrenOf(c, level)) {
            if (stopAsked(stop, ++step))
                return stopped;
            numbers.push_back(codeNumber(child));
        }
    }
    if (!sortAsking(numbers, std::less<>(), stop))
        return stopped;
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    CellsResult res;
    res.cells.reserve(numbers.size());
    for (const std::uint64_t number : numbers) {
        if (stopAsked(stop, ++step))
            return stopped;
        const CodeResult read = readCode(std::to_string(number));
        if (read.fault != Fault::None)
            return {read.fault, {}};
        res.cells.push_back(read.cell);
    }
    return res;
}

PointResult pointAt(const Cell& cell, const exact::Decimal& north, const exact::Decimal& east)
{
    if (!inArea(cell))
        return {Fault::OutsideArea, {}};
    if (!north.below(4) || !east.below(4))
        return {Fault::OutsideArea, {}};
    const Bounds b = boundsOf(cell);
    // (near side + fraction × side) / milliseconds per degree, over a common power of ten.
    const auto at = [](std::int64_t near, std::int64_t far, const exact::Decimal& fraction) {
        const std::int64_t places = fraction.places();
        const exact::Int scale = exact::Int::powerOfTen(places);
        const exact::Int numerator = exact::Int(near) * scale + fraction.scaled(places) * exact::Int(far - near);
        return numerator.nearestRatio(exact::Int(units::kMasPerDegree) * scale);
    };
    return {Fault::None, {at(b.south, b.north, north), at(b.west, b.east, east)}};
}

} // namespace mesh::grid
