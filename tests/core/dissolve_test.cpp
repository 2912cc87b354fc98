// Dissolved outlines against a referee on exact integer corners: every 1/8 cell's centre lies
// inside the rings (by the even–odd rule over all of them) exactly when a given cell holds it, the
// rings' areas add up to the cells', exteriors turn counter-clockwise and holes clockwise, no ring
// touches itself, and there is one polygon per set of cells joined by their sides.
#include "core/dissolve.h"
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using mesh::Fault;
using namespace mesh::grid;

using Eighth = std::pair<std::int64_t, std::int64_t>; // row8, column8

std::set<Eighth> eighthsOf(const std::vector<Cell>& cells)
{
    std::set<Eighth> out;
    for (const Cell& c : cells) {
        const std::int64_t k = eighthsPerCell(c.level);
        for (std::int64_t r = 0; r < k; ++r)
            for (std::int64_t col = 0; col < k; ++col)
                out.insert({c.row * k + r, c.column * k + col});
    }
    return out;
}

// Twice the signed area of a closed ring, counter-clockwise positive (x the column, y the row).
std::int64_t twiceArea(const CornerRing& ring)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += ring[i].column8 * ring[i + 1].row8 - ring[i + 1].column8 * ring[i].row8;
    return sum;
}

// Whether the point (x, y) in half 1/8 units, never on a grid line, is inside by the even–odd rule.
bool inside(const std::vector<OutlinePolygon>& polygons, std::int64_t x2, std::int64_t y2)
{
    bool in = false;
    for (const OutlinePolygon& p : polygons)
        for (const CornerRing& r : p.rings)
            for (std::size_t i = 0; i + 1 < r.size(); ++i) {
                // Only sides along a meridian cross a ray to the east.
                if (r[i].column8 != r[i + 1].column8)
                    continue;
                const std::int64_t lo = 2 * std::min(r[i].row8, r[i + 1].row8);
                const std::int64_t hi = 2 * std::max(r[i].row8, r[i + 1].row8);
                if (lo < y2 && y2 < hi && 2 * r[i].column8 > x2)
                    in = !in;
            }
    return in;
}

std::size_t componentsOf(const std::set<Eighth>& set, std::int64_t unit)
{
    std::set<Eighth> seen;
    std::size_t n = 0;
    for (const Eighth& start : set) {
        if (seen.contains(start))
            continue;
        ++n;
        std::vector<Eighth> todo{start};
        seen.insert(start);
        while (!todo.empty()) {
            const Eighth e = todo.back();
            todo.pop_back();
            for (const Eighth& d : {Eighth{unit, 0}, Eighth{-unit, 0}, Eighth{0, unit}, Eighth{0, -unit}}) {
                const Eighth f{e.first + d.first, e.second + d.second};
                if (set.contains(f) && !seen.contains(f)) {
                    seen.insert(f);
                    todo.push_back(f);
                }
            }
        }
    }
    return n;
}

void check(const std::vector<Cell>& cells, Level finest)
{
    const DissolveResult got = dissolve(cells, 1000000);
    ASSERT_EQ(got.fault, Fault::None);
    const std::set<Eighth> eighths = eighthsOf(cells);
    std::int64_t area = 0;
    for (const OutlinePolygon& p : got.polygons) {
        ASSERT_FALSE(p.rings.empty());
        for (std::size_t k = 0; k < p.rings.size(); ++k) {
            const CornerRing& r = p.rings[k];
            ASSERT_GE(r.size(), 5u);
            EXPECT_EQ(r.front(), r.back());
            std::set<Eighth> corners;
            for (std::size_t i = 0; i + 1 < r.size(); ++i)
                EXPECT_TRUE(corners.insert({r[i].row8, r[i].column8}).second) << "a ring touches itself";
            const std::int64_t a = twiceArea(r);
            EXPECT_EQ(a > 0, k == 0) << "ring " << k;
            area += a;
        }
    }
    EXPECT_EQ(area, 2 * static_cast<std::int64_t>(eighths.size()));
    // Each polygon is one set of cells joined by their sides (of the finest level given).
    std::set<Eighth> finestCells;
    const std::int64_t unit = eighthsPerCell(finest);
    for (const Eighth& e : eighths)
        finestCells.insert({e.first / unit * unit, e.second / unit * unit});
    EXPECT_EQ(got.polygons.size(), componentsOf(finestCells, unit));
    std::int64_t r0 = eighths.begin()->first, r1 = r0, c0 = eighths.begin()->second, c1 = c0;
    for (const Eighth& e : eighths) {
        r0 = std::min(r0, e.first), r1 = std::max(r1, e.first);
        c0 = std::min(c0, e.second), c1 = std::max(c1, e.second);
    }
    for (std::int64_t r = r0 - 1; r <= r1 + 1; ++r)
        for (std::int64_t c = c0 - 1; c <= c1 + 1; ++c)
            EXPECT_EQ(inside(got.polygons, 2 * c + 1, 2 * r + 1), eighths.contains({r, c})) << r << "," << c;
}

TEST(Dissolve, RandomCellSetsAgreeWithTheReferee)
{
    std::mt19937_64 rng(24);
    for (const Level level : {Level::Second, Level::Fivefold, Level::Twofold, Level::Standard, Level::Half,
                              Level::Quarter, Level::Eighth}) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(std::string(levelKey(level)) + " case " + std::to_string(i));
            // A window of cells across the corner of four first-level cells at 40° N 140° E,
            // each cell in with a chance that makes holes, corner contacts and islands.
            const Cell centre = cellOfDecimal("40", "140", level).cell;
            std::bernoulli_distribution take(i % 2 == 0 ? 0.55 : 0.75);
            std::vector<Cell> cells;
            for (std::int64_t r = -5; r < 5; ++r)
                for (std::int64_t c = -5; c < 5; ++c)
                    if (take(rng))
                        cells.push_back({level, centre.row + r, centre.column + c});
            if (i == 3 && level != Level::Eighth) // a coarser and a finer cell on top
                cells.push_back(childrenOf(cells.front(), Level::Eighth).front());
            check(cells, i == 3 && level != Level::Eighth ? Level::Eighth : level);
        }
    }
}

TEST(Dissolve, HolesAndCornerContacts)
{
    const auto cellsAt = [](std::initializer_list<std::pair<int, int>> places) {
        const Cell o = readCode("53394600").cell;
        std::vector<Cell> out;
        for (const auto& [r, c] : places)
            out.push_back({Level::Standard, o.row + r, o.column + c});
        return out;
    };
    // A ring of eight cells round a hole; two holes touching at a corner; two cells touching at a
    // corner only (two polygons); a 5x and a 2x cell that overlap.
    const std::vector<Cell> ring = cellsAt({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}});
    check(ring, Level::Standard);
    EXPECT_EQ(dissolve(ring, 100).polygons.at(0).rings.size(), 2u);
    std::vector<Cell> twoHoles;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!((r == 1 && c == 1) || (r == 2 && c == 2)))
                twoHoles.push_back(cellsAt({{r, c}}).front());
    check(twoHoles, Level::Standard);
    EXPECT_EQ(dissolve(twoHoles, 100).polygons.at(0).rings.size(), 3u);
    check(cellsAt({{0, 0}, {1, 1}}), Level::Standard);
    EXPECT_EQ(dissolve(cellsAt({{0, 0}, {1, 1}}), 100).polygons.size(), 2u);
    check({readCode("5339461").cell, readCode("533946045").cell}, Level::Standard);
    // The corners as degrees: 53394600's south-west corner is 35°40′ N 139°45′ E.
    const DissolveResult one = dissolve(cellsAt({{0, 0}}), 100);
    const Point sw = pointOfCorner(one.polygons.at(0).rings.at(0).at(0));
    EXPECT_EQ(sw.latitude, 35 + 40.0 / 60);
    EXPECT_EQ(sw.longitude, 139.75);
    EXPECT_TRUE(dissolve({}, 10).polygons.empty());
    EXPECT_EQ(dissolve({readCode("5339").cell, readCode("53394611234").cell}, 1000).fault, Fault::TooManyCells);
    EXPECT_EQ(dissolve({Cell{Level::First, 9, 50}}, 10).fault, Fault::OutsideArea);
}

} // namespace
