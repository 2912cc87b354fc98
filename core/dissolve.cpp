// Cells dissolved into outlines: the sides that no other cell shares, linked into rings.
#include "core/dissolve.h"

#include "core/angle_units.h"
#include "core/sort_asking.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace mesh::grid {

namespace {

struct PairHash {
    std::size_t operator()(const std::pair<std::int64_t, std::int64_t>& p) const noexcept
    {
        return std::hash<std::int64_t>()(p.first * 1000003 + p.second);
    }
};
using CellSet = std::unordered_set<std::pair<std::int64_t, std::int64_t>, PairHash>;

// A side of a cell that no other cell shares, directed with the cell on its left.
struct Side {
    std::int64_t r0, c0, r1, c1; // from corner (r0, c0) to (r1, c1), in unit cells
    std::int64_t cellRow, cellColumn;
    bool used = false;
};

// Union–find over the cells' places, for the polygons of cells joined by their sides.
class Components {
public:
    explicit Components(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
    std::size_t find(std::size_t x)
    {
        while (parent_[x] != x)
            x = parent_[x] = parent_[parent_[x]];
        return x;
    }
    void unite(std::size_t a, std::size_t b) { parent_[find(a)] = find(b); }

private:
    std::vector<std::size_t> parent_;
};

// Twice the signed area, counter-clockwise positive, with x the column and y the row.
std::int64_t twiceArea(const CornerRing& ring)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].column8 * ring[i + 1].row8 - ring[i + 1].column8 * ring[i].row8;
    return sum;
}

// A loop of corners as a ring: no corner where it runs straight on, starting at its
// southernmost, then westernmost corner, closed by repeating it.
CornerRing tidied(const std::vector<GridCorner>& corners)
{
    CornerRing ring;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const GridCorner& a = corners[(i + n - 1) % n];
        const GridCorner& b = corners[i];
        const GridCorner& c = corners[(i + 1) % n];
        if ((b.column8 - a.column8) * (c.row8 - b.row8) - (b.row8 - a.row8) * (c.column8 - b.column8) != 0)
            ring.push_back(b);
    }
    const auto first = std::min_element(ring.begin(), ring.end(), [](const GridCorner& a, const GridCorner& b) {
        return std::tie(a.row8, a.column8) < std::tie(b.row8, b.column8);
    });
    std::rotate(ring.begin(), first, ring.end());
    ring.push_back(ring.front());
    return ring;
}

} // namespace

Point pointOfCorner(const GridCorner& corner)
{
    // Both operands are whole numbers below 2^53: one division rounds the exact value once.
    const auto deg = [](std::int64_t mas) {
        return static_cast<double>(mas) / static_cast<double>(units::kMasPerDegree);
    };
    return {deg(corner.row8 * units::kMasPerEighthRow),
            deg(units::kGridWestDegrees * units::kMasPerDegree + corner.column8 * units::kMasPerEighthColumn)};
}

DissolveResult dissolve(const std::vector<Cell>& cells, std::uint64_t maxCells, const StopCheck& stop)
{
    const DissolveResult stopped{Fault::Stopped, {}};
    std::size_t step = 0;
    DissolveResult res;
    if (cells.empty())
        return res;
    std::int64_t unit = 0; // in 1/8 cells: the largest side that divides every cell's
    for (const Cell& c : cells) {
        if (!inArea(c))
            return {Fault::OutsideArea, {}};
        unit = std::gcd(unit, eighthsPerCell(c.level));
    }
    std::uint64_t total = 0;
    for (const Cell& c : cells) {
        const auto k = static_cast<std::uint64_t>(eighthsPerCell(c.level) / unit);
        total += k * k;
    }
    if (total > maxCells)
        return {Fault::TooManyCells, {}, total};
    CellSet set;
    set.reserve(static_cast<std::size_t>(total));
    for (const Cell& c : cells) {
        const std::int64_t k = eighthsPerCell(c.level) / unit;
        for (std::int64_t r = 0; r < k; ++r) {
            if (stopAsked(stop, ++step))
                return stopped;
            for (std::int64_t col = 0; col < k; ++col)
                set.insert({c.row * k + r, c.column * k + col});
        }
    }
    // The sides no other cell shares, counter-clockwise around their cell.
    std::vector<Side> sides;
    for (const auto& [r, c] : set) {
        if (stopAsked(stop, ++step))
            return stopped;
        if (!set.contains({r - 1, c}))
            sides.push_back({r, c, r, c + 1, r, c});
        if (!set.contains({r, c + 1}))
            sides.push_back({r, c + 1, r + 1, c + 1, r, c});
        if (!set.contains({r + 1, c}))
            sides.push_back({r + 1, c + 1, r + 1, c, r, c});
        if (!set.contains({r, c - 1}))
            sides.push_back({r + 1, c, r, c, r, c});
    }
    // Deterministic order, whatever the hash set's: by start corner, then end.
    const auto byCorners = [](const Side& a, const Side& b) {
        return std::tie(a.r0, a.c0, a.r1, a.c1) < std::tie(b.r0, b.c0, b.r1, b.c1);
    };
    if (!sortAsking(sides, byCorners, stop))
        return stopped;
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>, PairHash> from;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (stopAsked(stop, ++step))
            return stopped;
        from[{sides[i].r0, sides[i].c0}].push_back(i);
    }

    // Polygons: the cells joined by a side.
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::size_t, PairHash> index;
    index.reserve(set.size());
    for (const auto& p : set) {
        if (stopAsked(stop, ++step))
            return stopped;
        index.emplace(p, index.size());
    }
    Components components(index.size());
    for (const auto& [p, i] : index) {
        if (stopAsked(stop, ++step))
            return stopped;
        if (const auto it = index.find({p.first + 1, p.second}); it != index.end())
            components.unite(i, it->second);
        if (const auto it = index.find({p.first, p.second + 1}); it != index.end())
            components.unite(i, it->second);
    }

    // Rings: from each unused side, on and on, taking at a corner where two sides leave the one
    // that turns most to the left; so cells touching at a corner stay apart.
    struct Found {
        CornerRing ring;
        std::size_t component;
        bool exterior;
    };
    std::vector<Found> rings;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        if (sides[s].used)
            continue;
        if (stopAsked(stop, ++step))
            return stopped;
        std::vector<GridCorner> corners;
        std::size_t at = s;
        while (!sides[at].used) {
            if (stopAsked(stop, ++step))
                return stopped;
            Side& side = sides[at];
            side.used = true;
            corners.push_back({side.r0 * unit, side.c0 * unit});
            const std::int64_t dr = side.r1 - side.r0, dc = side.c1 - side.c0;
            std::size_t next = sides.size();
            int best = -2;
            for (const std::size_t candidate : from[{side.r1, side.c1}]) {
                if (sides[candidate].used && candidate != s)
                    continue;
                const std::int64_t er = sides[candidate].r1 - sides[candidate].r0;
                const std::int64_t ec = sides[candidate].c1 - sides[candidate].c0;
                // With x the column and y the row: left turn +1, straight on 0, right turn -1.
                const std::int64_t cross = dc * er - dr * ec;
                const int turn = cross > 0 ? 1 : cross < 0 ? -1 : 0;
                if (turn > best) {
                    best = turn;
                    next = candidate;
                }
            }
            if (next == sides.size() || next == s)
                break;
            at = next;
        }
        const std::size_t component = components.find(index.at({sides[s].cellRow, sides[s].cellColumn}));
        // A ring that comes back to a corner (two holes that touch there) is cut into the loops
        // between its visits, so that no ring touches itself.
        std::vector<GridCorner> stack;
        std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::size_t, PairHash> place;
        const auto emit = [&](std::vector<GridCorner> loop) {
            CornerRing ring = tidied(loop);
            const bool exterior = twiceArea(ring) > 0;
            rings.push_back({std::move(ring), component, exterior});
        };
        for (const GridCorner& corner : corners) {
            const auto seen = place.find({corner.row8, corner.column8});
            if (seen == place.end()) {
                place[{corner.row8, corner.column8}] = stack.size();
                stack.push_back(corner);
                continue;
            }
            const std::size_t j = seen->second;
            emit(std::vector<GridCorner>(stack.begin() + static_cast<std::ptrdiff_t>(j), stack.end()));
            for (std::size_t k = j + 1; k < stack.size(); ++k)
                place.erase({stack[k].row8, stack[k].column8});
            stack.resize(j + 1);
        }
        emit(std::move(stack));
    }
    std::unordered_map<std::size_t, std::size_t> polygonOf;
    for (Found& f : rings)
        if (f.exterior) {
            polygonOf[f.component] = res.polygons.size();
            res.polygons.push_back({{std::move(f.ring)}});
        }
    for (Found& f : rings)
        if (!f.exterior)
            res.polygons[polygonOf.at(f.component)].rings.push_back(std::move(f.ring));
    std::sort(res.polygons.begin(), res.polygons.end(), [](const OutlinePolygon& a, const OutlinePolygon& b) {
        return std::tie(a.rings[0][0].row8, a.rings[0][0].column8) < std::tie(b.rings[0][0].row8, b.rings[0][0].column8);
    });
    for (OutlinePolygon& p : res.polygons)
        std::sort(p.rings.begin() + 1, p.rings.end(), [](const CornerRing& a, const CornerRing& b) {
            return std::tie(a[0].row8, a[0].column8) < std::tie(b[0].row8, b[0].column8);
        });
    return res;
}

} // namespace mesh::grid
