// Cover modes, rings, disks, distances, compacting and points inside a cell, each against the
// exact referee on generated inputs whose vertices lie on grid lines, centre lines and corners at
// every level, around the corner where four first-level cells meet.
#include "core/dissolve.h"
#include "core/grid_operations.h"
#include "core/mesh_levels.h"

#include "counted_stop.h"
#include "exact_referee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using mesh::Fault;
using mesh::exact::Int;
using mesh::exact::readDecimal;
using namespace mesh::grid;
using namespace mesh_referee;

std::vector<std::string> codesOf(const std::vector<Cell>& cells)
{
    std::vector<std::string> out;
    for (const Cell& c : cells)
        out.push_back(codeOf(c));
    return out;
}
std::vector<std::string> sortedCodes(const Cover& cover)
{
    std::vector<std::string> out = codesOf(cover.cells());
    std::sort(out.begin(), out.end());
    return out;
}

struct Corners {
    Q x0, y0, x1, y1; // west, south, east, north in degrees
};
Corners cornersOf(const Cell& c)
{
    const Bounds b = boundsOf(c);
    return {q(b.west, 3600000), q(b.south, 3600000), q(b.east, 3600000), q(b.north, 3600000)};
}

using QRing = std::vector<std::pair<Q, Q>>; // longitude, latitude
std::vector<std::vector<QRing>> exactly(const std::vector<Polygon>& polygons)
{
    std::vector<std::vector<QRing>> out;
    for (const Polygon& p : polygons) {
        std::vector<QRing> rings;
        for (const Ring& r : p) {
            QRing q;
            for (const DecimalPoint& pt : r)
                q.push_back({fromText(pt.longitude.text().c_str()), fromText(pt.latitude.text().c_str())});
            rings.push_back(q);
        }
        out.push_back(rings);
    }
    return out;
}

// Whether a point lies in the area by the centre rule, as a point moved east by an infinitesimal
// ε and north by ε² would: a ray from there to the east crosses an edge whose lower end is at or
// below the point's height and upper end above it, at an x beyond the point's.
bool centreInside(const std::vector<std::vector<QRing>>& polygons, const Q& x, const Q& y)
{
    for (const auto& rings : polygons) {
        bool in = false;
        for (const QRing& r : rings)
            for (std::size_t i = 0; i < r.size(); ++i) {
                const auto& [x1, y1] = r[i];
                const auto& [x2, y2] = r[(i + 1) % r.size()];
                const bool up = cmp(y1, y2) < 0;
                const Q& lo = up ? y1 : y2;
                const Q& hi = up ? y2 : y1;
                if (cmp(y1, y2) == 0 || cmp(lo, y) > 0 || cmp(y, hi) >= 0)
                    continue;
                const Q at = x1 + (x2 - x1) * ((y - y1) / (y2 - y1));
                if (cmp(at, x) > 0)
                    in = !in;
            }
        if (in)
            return true;
    }
    return false;
}

// The cells of the window [sw, ne] that a cover of the mode takes, by the definition: area in
// common above zero, the whole cell's area in common, or the centre inside.
std::vector<std::string> refereeCover(const std::vector<Polygon>& polygons, CoverMode mode, const Cell& sw,
                                      const Cell& ne)
{
    const auto exact = exactly(polygons);
    std::vector<std::string> out;
    for (std::int64_t r = sw.row; r <= ne.row; ++r)
        for (std::int64_t c = sw.column; c <= ne.column; ++c) {
            const Cell cell{sw.level, r, c};
            if (!inArea(cell))
                continue;
            const Corners k = cornersOf(cell);
            bool take = false;
            if (mode == CoverMode::Centre) {
                take = centreInside(exact, (k.x0 + k.x1) / q(2), (k.y0 + k.y1) / q(2));
            } else {
                // Polygons of the generated cases do not overlap one another, so areas add.
                Q area = q(0);
                for (const auto& rings : exact)
                    for (std::size_t i = 0; i < rings.size(); ++i) {
                        const Q a = ringAreaInside(rings[i], k.x0, k.y0, k.x1, k.y1);
                        area = i == 0 ? area + a : area - a;
                    }
                const Q whole = q(2) * (k.x1 - k.x0) * (k.y1 - k.y0); // as ringAreaInside, twice the area
                take = mode == CoverMode::Overlap ? cmp(area, q(0)) > 0 : cmp(area, whole) == 0;
            }
            if (take)
                out.push_back(codeOf(cell));
        }
    std::sort(out.begin(), out.end());
    return out;
}

// Decimal text of n × 10^-10.
std::string tenBillionths(std::int64_t n)
{
    const bool negative = n < 0;
    const std::string digits = std::to_string(negative ? -n : n);
    const std::string padded = std::string(digits.size() < 11 ? 11 - digits.size() : 0, '0') + digits;
    return (negative ? "-" : "") + padded.substr(0, padded.size() - 10) + "." + padded.substr(padded.size() - 10);
}

// A vertex near 40° N 140° E (a corner of four first-level cells) on a lattice of a 1/1280 of the
// level's cell in degrees: for latitudes every fourth point lies on a row line and every other on
// a centre line between them, for longitudes every other point on a column line and the rest on
// centre lines. One vertex in four is moved off the lattice by a few 10^-10 degrees.
struct LatticePoint {
    std::int64_t lat, lon; // in 10^-10 degrees
};
LatticePoint latticePoint(std::mt19937_64& rng, Level level, std::int64_t reach)
{
    const std::int64_t unit = eighthsPerCell(level) * 7812500; // span / 1280 degrees, in 10^-10 degrees
    std::uniform_int_distribution<std::int64_t> step(-reach, reach);
    std::uniform_int_distribution<int> jitter(-3, 3);
    std::uniform_int_distribution<int> quarter(0, 3);
    LatticePoint p{400000000000 + step(rng) * unit, 1400000000000 + step(rng) * unit};
    if (quarter(rng) == 0) {
        p.lat += jitter(rng);
        p.lon += jitter(rng);
    }
    return p;
}

// The convex hull of a few lattice points: a simple polygon with edges through corners, along
// grid lines and through centres. Fewer than three points in general position give no area.
Polygon randomConvex(std::mt19937_64& rng, Level level, std::int64_t reach = 12)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> pts; // lon, lat
    for (int i = 0; i < 7; ++i) {
        const LatticePoint p = latticePoint(rng, level, reach);
        pts.push_back({p.lon, p.lat});
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    const auto cross = [](auto o, auto a, auto b) {
        return (Int(a.first - o.first) * Int(b.second - o.second) - Int(a.second - o.second) * Int(b.first - o.first))
            .sign();
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    Ring r;
    for (const auto& [lon, lat] : hull)
        r.push_back({*readDecimal(tenBillionths(lon)), *readDecimal(tenBillionths(lat))});
    return {r};
}

Ring ringOfTexts(std::initializer_list<std::pair<const char*, const char*>> lonLat)
{
    Ring r;
    for (const auto& [lon, lat] : lonLat)
        r.push_back({*readDecimal(lon), *readDecimal(lat)});
    return r;
}

constexpr CoverMode kModes[] = {CoverMode::Overlap, CoverMode::Centre, CoverMode::Inside};

TEST(CoverModes, RandomPolygonsAgreeWithTheRefereeAtEveryLevel)
{
    std::mt19937_64 rng(20);
    for (const Level level : kLevels) {
        for (int i = 0; i < 12; ++i) {
            const Polygon p = randomConvex(rng, level);
            const std::int64_t span = eighthsPerCell(level);
            // 12 lattice steps reach 12 × 960 / 1280 = 9 rows and 6 columns; one more of each.
            const Cell centre = cellOfDecimal("40", "140", level).cell;
            const Cell sw{level, centre.row - 10, centre.column - 7};
            const Cell ne{level, centre.row + 10, centre.column + 7};
            (void)span;
            for (const CoverMode mode : kModes) {
                SCOPED_TRACE(std::string(levelKey(level)) + " case " + std::to_string(i) + " mode " +
                             std::to_string(static_cast<int>(mode)));
                const CoverResult got = coverPolygons({p}, level, 100000, {}, mode);
                ASSERT_EQ(got.fault, Fault::None);
                const std::vector<std::string> want = refereeCover({p}, mode, sw, ne);
                EXPECT_EQ(sortedCodes(got.cover), want);
                EXPECT_EQ(got.cover.count, want.size());
            }
        }
    }
}

// Boxes with sides on row and column lines, on centre lines and between, against the referee that
// takes the box as a polygon; and the box cover against the polygon cover of the same box.
TEST(CoverModes, RandomBoxesAgreeWithTheRefereeAtEveryLevel)
{
    std::mt19937_64 rng(21);
    for (const Level level : kLevels) {
        for (int i = 0; i < 16; ++i) {
            LatticePoint a = latticePoint(rng, level, 8);
            LatticePoint b = latticePoint(rng, level, 8);
            if (i % 5 == 0)
                b.lat = a.lat; // no area
            const std::string s = tenBillionths(std::min(a.lat, b.lat)), n = tenBillionths(std::max(a.lat, b.lat));
            const std::string w = tenBillionths(std::min(a.lon, b.lon)), e = tenBillionths(std::max(a.lon, b.lon));
            const Polygon box{ringOfTexts({{w.c_str(), s.c_str()},
                                           {e.c_str(), s.c_str()},
                                           {e.c_str(), n.c_str()},
                                           {w.c_str(), n.c_str()}})};
            const Cell centre = cellOfDecimal("40", "140", level).cell;
            const Cell sw{level, centre.row - 8, centre.column - 6};
            const Cell ne{level, centre.row + 8, centre.column + 6};
            for (const CoverMode mode : kModes) {
                SCOPED_TRACE(s + "," + w + "," + n + "," + e + " level " + std::string(levelKey(level)) + " mode " +
                             std::to_string(static_cast<int>(mode)));
                const CoverResult got = coverBox(s, w, n, e, level, 100000, mode);
                ASSERT_EQ(got.fault, Fault::None);
                const std::vector<std::string> want =
                    a.lat == b.lat || a.lon == b.lon ? std::vector<std::string>{} : refereeCover({box}, mode, sw, ne);
                EXPECT_EQ(sortedCodes(got.cover), want);
                EXPECT_EQ(got.cover.count, want.size());
                EXPECT_EQ(sortedCodes(coverPolygons({box}, level, 100000, {}, mode).cover), want);
            }
        }
    }
}

// Regions of no area or with parts of no area, and a hole: each mode against the referee, with
// no cell at all for the regions that have no area.
TEST(CoverModes, DegenerateRegionsAndHoles)
{
    struct Case {
        const char* name;
        std::vector<Polygon> polygons;
    };
    const Case cases[] = {
        {"a line along a row line", {{ringOfTexts({{"139.7", "35.5"}, {"139.8", "35.5"}})}}},
        {"a line through centres",
         {{ringOfTexts({{"139.7", "35.50625"}, {"139.8", "35.50625"}, {"139.75", "35.50625"}})}}},
        {"a ring of no area", {{ringOfTexts({{"139.7", "35.5"}, {"139.8", "35.6"}, {"139.75", "35.55"}})}}},
        {"a hole equal to its shell",
         {{ringOfTexts({{"139.7", "35.5"}, {"139.8", "35.5"}, {"139.8", "35.6"}}),
           ringOfTexts({{"139.7", "35.5"}, {"139.8", "35.6"}, {"139.8", "35.5"}})}}},
    };
    for (const Case& c : cases)
        for (const CoverMode mode : kModes) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)));
            const CoverResult got = coverPolygons(c.polygons, Level::Eighth, 100000, {}, mode);
            EXPECT_EQ(got.fault, Fault::None);
            EXPECT_EQ(got.cover.count, 0u);
        }
    // A triangle with a spike out and back along a centre line, and a hole with edges on grid
    // lines: the spike adds nothing in any mode.
    const Polygon spiked{
        ringOfTexts({{"139.7", "35.5"}, {"139.75", "35.5"}, {"139.75", "35.50625"}, {"139.8", "35.50625"},
                     {"139.75", "35.50625"}, {"139.75", "35.55"}}),
        ringOfTexts({{"139.71", "35.505"}, {"139.72", "35.505"}, {"139.72", "35.51"}, {"139.71", "35.51"}}),
    };
    const Polygon plain{spiked[0], spiked[1]};
    for (const Level level : {Level::Standard, Level::Eighth})
        for (const CoverMode mode : kModes) {
            SCOPED_TRACE(std::string(levelKey(level)) + " mode " + std::to_string(static_cast<int>(mode)));
            const Cell sw = cellOfDecimal("35.49", "139.69", level).cell;
            const Cell ne = cellOfDecimal("35.56", "139.81", level).cell;
            Polygon withoutSpike{ringOfTexts({{"139.7", "35.5"}, {"139.75", "35.5"}, {"139.75", "35.55"}}), spiked[1]};
            const std::vector<std::string> want = refereeCover({withoutSpike}, mode, sw, ne);
            EXPECT_EQ(sortedCodes(coverPolygons({spiked}, level, 100000, {}, mode).cover), want);
        }
}

// A box of 16 × 24 steps of a lattice finer than the level's cells (in ten-billionths of a degree,
// around 40° N, 140° E), and a path of lattice points across it from its south side to its north,
// a point every `every` steps, that runs through centres, corners and along lines.
struct CutBox {
    std::int64_t s, w, n, e;
    std::vector<std::pair<std::int64_t, std::int64_t>> path; // lon, lat from south to north
};
CutBox cutBox(std::mt19937_64& rng, Level level, std::int64_t every)
{
    const std::int64_t unit = eighthsPerCell(level) * 7812500;
    CutBox box{400000000000 - 8 * unit, 1400000000000 - 12 * unit, 400000000000 + 8 * unit,
               1400000000000 + 12 * unit, {}};
    std::uniform_int_distribution<std::int64_t> across(-6, 6);
    for (std::int64_t lat = box.s; lat <= box.n; lat += every * unit)
        box.path.push_back({1400000000000 + across(rng) * unit, lat});
    return box;
}

// Two regions that share a boundary take every cell whose centre lies in either exactly once,
// however the boundary runs through centres, corners and along lines.
TEST(CoverModes, CentresShareOutCellsBetweenNeighbours)
{
    std::mt19937_64 rng(22);
    for (const Level level : kLevels)
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(levelKey(level)) + " case " + std::to_string(i));
            // A box cut in two by a path of lattice points from its south side to its north side.
            const auto [s, w, n, e, path] = cutBox(rng, level, 4);
            Ring west, east;
            west.push_back({*readDecimal(tenBillionths(w)), *readDecimal(tenBillionths(s))});
            for (const auto& [lon, lat] : path)
                west.push_back({*readDecimal(tenBillionths(lon)), *readDecimal(tenBillionths(lat))});
            west.push_back({*readDecimal(tenBillionths(w)), *readDecimal(tenBillionths(n))});
            east.push_back({*readDecimal(tenBillionths(e)), *readDecimal(tenBillionths(s))});
            east.push_back({*readDecimal(tenBillionths(e)), *readDecimal(tenBillionths(n))});
            for (auto it = path.rbegin(); it != path.rend(); ++it)
                east.push_back({*readDecimal(tenBillionths(it->first)), *readDecimal(tenBillionths(it->second))});
            const auto a = coverPolygons({{west}}, level, 100000, {}, CoverMode::Centre).cover.cells();
            const auto b = coverPolygons({{east}}, level, 100000, {}, CoverMode::Centre).cover.cells();
            const auto both = coverBox(tenBillionths(s), tenBillionths(w), tenBillionths(n), tenBillionths(e), level,
                                       100000, CoverMode::Centre)
                                  .cover.cells();
            std::vector<std::string> united = codesOf(a);
            const std::vector<std::string> second = codesOf(b);
            united.insert(united.end(), second.begin(), second.end());
            std::sort(united.begin(), united.end());
            std::vector<std::string> whole = codesOf(both);
            std::sort(whole.begin(), whole.end());
            EXPECT_EQ(united, whole); // no cell twice, none left out
        }
}

// Parts of one area given as several polygons cover as the area does in every mode: edges that
// two parts share, or that lie inside another part, are no boundary, while parts that touch only
// at a corner leave the cell across that corner partly outside.
TEST(CoverModes, UnitedPartsCoverAsTheirUnion)
{
    const auto box = [](const char* w, const char* s, const char* e, const char* n) {
        return ringOfTexts({{w, s}, {e, s}, {e, n}, {w, n}});
    };
    struct Case {
        const char* name;
        std::vector<Polygon> parts;
        std::vector<Polygon> whole; // the same area as one polygon, when there is one
        bool overlapping;           // the referee adds areas, so only of parts that do not overlap
    };
    const Case cases[] = {
        {"two boxes sharing the edge at 139.52",
         {{box("139.5", "35.5", "139.52", "35.51")}, {box("139.52", "35.5", "139.54", "35.51")}},
         {{box("139.5", "35.5", "139.54", "35.51")}},
         false},
        {"a box in four parts",
         {{box("139.5", "35.5", "139.52", "35.505")},
          {box("139.52", "35.5", "139.54", "35.505")},
          {box("139.5", "35.505", "139.52", "35.51")},
          {box("139.52", "35.505", "139.54", "35.51")}},
         {{box("139.5", "35.5", "139.54", "35.51")}},
         false},
        {"two boxes overlapping",
         {{box("139.5", "35.5", "139.53", "35.51")}, {box("139.52", "35.5", "139.54", "35.51")}},
         {{box("139.5", "35.5", "139.54", "35.51")}},
         true},
        {"two bars crossing",
         {{box("139.5", "35.505", "139.54", "35.515")}, {box("139.515", "35.495", "139.525", "35.525")}},
         {{ringOfTexts({{"139.5", "35.505"},
                        {"139.515", "35.505"},
                        {"139.515", "35.495"},
                        {"139.525", "35.495"},
                        {"139.525", "35.505"},
                        {"139.54", "35.505"},
                        {"139.54", "35.515"},
                        {"139.525", "35.515"},
                        {"139.525", "35.525"},
                        {"139.515", "35.525"},
                        {"139.515", "35.515"},
                        {"139.5", "35.515"}})}},
         true},
        {"a hole filled by another polygon",
         {{box("139.5", "35.5", "139.54", "35.52"), box("139.51", "35.505", "139.53", "35.515")},
          {box("139.51", "35.505", "139.53", "35.515")}},
         {{box("139.5", "35.5", "139.54", "35.52")}},
         false},
        {"a hole half filled by a polygon across it",
         {{box("139.5", "35.5", "139.54", "35.52"), box("139.51", "35.505", "139.53", "35.515")},
          {box("139.505", "35.503", "139.52", "35.517")}},
         {{box("139.5", "35.5", "139.54", "35.52"), box("139.52", "35.505", "139.53", "35.515")}},
         true},
        {"two boxes touching at a corner",
         {{box("139.5", "35.5", "139.52", "35.51")}, {box("139.52", "35.51", "139.54", "35.52")}},
         {},
         false},
    };
    for (const Level level : {Level::Standard, Level::Half, Level::Eighth})
        for (const Case& c : cases)
            for (const CoverMode mode : kModes) {
                SCOPED_TRACE(std::string(c.name) + " level " + std::string(levelKey(level)) + " mode " +
                             std::to_string(static_cast<int>(mode)));
                const CoverResult got = coverPolygons(c.parts, level, 100000, {}, mode);
                ASSERT_EQ(got.fault, Fault::None);
                const std::vector<std::string> codes = sortedCodes(got.cover);
                EXPECT_EQ(got.cover.count, codes.size());
                const Cell sw = cellOfDecimal("35.49", "139.49", level).cell;
                const Cell ne = cellOfDecimal("35.53", "139.55", level).cell;
                if (!c.whole.empty()) {
                    EXPECT_EQ(codes, sortedCodes(coverPolygons(c.whole, level, 100000, {}, mode).cover));
                    EXPECT_EQ(codes, refereeCover(c.whole, mode, sw, ne));
                }
                if (!c.overlapping || mode == CoverMode::Centre) {
                    EXPECT_EQ(codes, refereeCover(c.parts, mode, sw, ne));
                }
            }
    // 139.52 lies 0.6 of a column into 53392401; as one box or two, the same three cells.
    const std::vector<std::string> three{"53392400", "53392401", "53392402"};
    EXPECT_EQ(sortedCodes(coverPolygons(cases[0].parts, Level::Standard, 100, {}, CoverMode::Inside).cover), three);
    // The corner at 139.52, 35.51 lies inside 53392411, which each box covers a part of.
    EXPECT_EQ(sortedCodes(coverPolygons(cases[6].parts, Level::Standard, 100, {}, CoverMode::Inside).cover),
              std::vector<std::string>{"53392400"});
    const std::vector<std::string> touched = sortedCodes(coverPolygons(cases[6].parts, Level::Standard, 100).cover);
    EXPECT_NE(std::find(touched.begin(), touched.end(), "53392411"), touched.end());
}

// A box cut into four tiles by a path of lattice points from its south side to its north side
// and a cut east–west through one of the path's points: the tiles as four polygons cover as the
// box does in every mode, however the cuts run through centres, corners and along lines.
TEST(CoverModes, TilesOfABoxCoverAsTheBox)
{
    std::mt19937_64 rng(24);
    for (const Level level : kLevels)
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(levelKey(level)) + " case " + std::to_string(i));
            const auto [s, w, n, e, path] = cutBox(rng, level, 2);
            const std::size_t cut = std::uniform_int_distribution<std::size_t>(1, path.size() - 2)(rng);
            const auto at = [](std::int64_t lon, std::int64_t lat) {
                return DecimalPoint{*readDecimal(tenBillionths(lon)), *readDecimal(tenBillionths(lat))};
            };
            const std::int64_t mid = path[cut].second;
            Ring sw{at(w, s)}, nw{at(w, mid)}, se{at(e, s), at(e, mid)}, ne{at(e, mid), at(e, n)};
            for (std::size_t k = 0; k <= cut; ++k)
                sw.push_back(at(path[k].first, path[k].second));
            sw.push_back(at(w, mid));
            for (std::size_t k = cut; k < path.size(); ++k)
                nw.push_back(at(path[k].first, path[k].second));
            nw.push_back(at(w, n));
            for (std::size_t k = cut + 1; k-- > 0;)
                se.push_back(at(path[k].first, path[k].second));
            for (std::size_t k = path.size(); k-- > cut;)
                ne.push_back(at(path[k].first, path[k].second));
            const std::vector<Polygon> tiles{{sw}, {nw}, {se}, {ne}};
            for (const CoverMode mode : kModes) {
                SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
                const CoverResult whole = coverBox(tenBillionths(s), tenBillionths(w), tenBillionths(n),
                                                   tenBillionths(e), level, 100000, mode);
                const CoverResult got = coverPolygons(tiles, level, 100000, {}, mode);
                ASSERT_EQ(got.fault, Fault::None);
                EXPECT_EQ(sortedCodes(got.cover), sortedCodes(whole.cover));
                EXPECT_EQ(got.cover.count, whole.cover.count);
            }
        }
}

// The fraction in lowest terms, so that clipping again and again keeps the numbers short.
Q reduced(const Q& a)
{
    Int x = a.n.sign() < 0 ? -a.n : a.n, y = a.d;
    while (!y.isZero()) {
        Int r = x - mesh::exact::floorDiv(x, y) * y;
        x = std::move(y);
        y = std::move(r);
    }
    return x.isZero() ? a : Q{mesh::exact::floorDiv(a.n, x), mesh::exact::floorDiv(a.d, x)};
}

// The part of a convex ring (counter-clockwise, as randomConvex makes them) within another.
QRing clippedConvex(QRing subject, const QRing& clip)
{
    for (std::size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        const auto& a = clip[i];
        const auto& b = clip[(i + 1) % clip.size()];
        const auto side = [&](const std::pair<Q, Q>& p) {
            return (b.first - a.first) * (p.second - a.second) - (b.second - a.second) * (p.first - a.first);
        };
        QRing out;
        for (std::size_t k = 0; k < subject.size(); ++k) {
            const auto& p = subject[k];
            const auto& r = subject[(k + 1) % subject.size()];
            const Q sp = side(p), sr = side(r);
            const bool ip = cmp(sp, q(0)) >= 0, ir = cmp(sr, q(0)) >= 0;
            if (ip)
                out.push_back(p);
            if (ip != ir) {
                const Q t = sp / (sp - sr);
                out.push_back(
                    {reduced(p.first + (r.first - p.first) * t), reduced(p.second + (r.second - p.second) * t)});
            }
        }
        subject = std::move(out);
    }
    return subject;
}

// Two convex polygons that overlap (or not) against a referee of their union: area in a cell is
// the two areas less their intersection's.
TEST(CoverModes, OverlappingPolygonsAgreeWithTheRefereeOfTheirUnion)
{
    std::mt19937_64 rng(25);
    for (const Level level : kLevels)
        for (int i = 0; i < 8; ++i) {
            const Polygon a = randomConvex(rng, level), b = randomConvex(rng, level);
            const auto exact = exactly({a, b});
            if (exact[0][0].size() < 3 || exact[1][0].size() < 3)
                continue;
            const QRing both = clippedConvex(exact[0][0], exact[1][0]);
            const Cell centre = cellOfDecimal("40", "140", level).cell;
            for (const CoverMode mode : kModes) {
                SCOPED_TRACE(std::string(levelKey(level)) + " case " + std::to_string(i) + " mode " +
                             std::to_string(static_cast<int>(mode)));
                std::vector<std::string> want;
                for (std::int64_t r = centre.row - 10; r <= centre.row + 10; ++r)
                    for (std::int64_t c = centre.column - 7; c <= centre.column + 7; ++c) {
                        const Cell cell{level, r, c};
                        const Corners k = cornersOf(cell);
                        bool take = false;
                        if (mode == CoverMode::Centre) {
                            take = centreInside(exact, (k.x0 + k.x1) / q(2), (k.y0 + k.y1) / q(2));
                        } else {
                            const auto area = [&](const QRing& ring) {
                                return ring.size() < 3 ? q(0) : ringAreaInside(ring, k.x0, k.y0, k.x1, k.y1);
                            };
                            const Q united = area(exact[0][0]) + area(exact[1][0]) - area(both);
                            const Q whole = q(2) * (k.x1 - k.x0) * (k.y1 - k.y0);
                            take = mode == CoverMode::Overlap ? cmp(united, q(0)) > 0 : cmp(united, whole) == 0;
                        }
                        if (take)
                            want.push_back(codeOf(cell));
                    }
                std::sort(want.begin(), want.end());
                const CoverResult got = coverPolygons({a, b}, level, 100000, {}, mode);
                ASSERT_EQ(got.fault, Fault::None);
                EXPECT_EQ(sortedCodes(got.cover), want);
            }
        }
}

// The cells at the points k cell sizes away from a cell's centre, by the referee's codes.
std::vector<std::string> refereeSquare(const Cell& c, std::int64_t k, bool ringOnly)
{
    const Corners b = cornersOf(c);
    const Q lat = (b.y0 + b.y1) / q(2), lon = (b.x0 + b.x1) / q(2);
    const Q h = b.y1 - b.y0, w = b.x1 - b.x0;
    std::vector<std::string> out;
    for (std::int64_t dr = -k; dr <= k; ++dr)
        for (std::int64_t dc = -k; dc <= k; ++dc) {
            if (ringOnly && std::max(std::abs(dr), std::abs(dc)) != k)
                continue;
            const Q y = lat + q(dr) * h, x = lon + q(dc) * w;
            if (cmp(y, q(20, 3)) < 0 || cmp(y, q(200, 3)) >= 0 || cmp(x, q(110)) < 0 || cmp(x, q(200)) >= 0)
                continue;
            out.push_back(refereeCodeAt(y, x, c.level));
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GridSteps, RingsDisksAndDistancesAcrossFirstLevelEdges)
{
    // Cells at the corner of four first-level cells (5339 and its neighbours) and at the corners
    // of the coded area, at every level.
    const char* positions[][2] = {{"40", "140"}, {"39.9999", "139.9999"}, {"6.667", "110.0001"}, {"66.666", "199.999"},
                                  {"40.01", "139.99"}};
    for (const Level level : kLevels)
        for (const auto& pos : positions) {
            const Cell c = cellOfDecimal(pos[0], pos[1], level).cell;
            for (const std::int64_t k : {0, 1, 2, 3, 7}) {
                SCOPED_TRACE(codeOf(c) + " k " + std::to_string(k));
                const std::vector<std::string> ring = sortedCodes(ringOf(c, k, 100000).cover);
                const std::vector<std::string> disk = sortedCodes(diskOf(c, k, 100000).cover);
                EXPECT_EQ(ring, refereeSquare(c, k, true));
                EXPECT_EQ(disk, refereeSquare(c, k, false));
                EXPECT_EQ(ringOf(c, k, 100000).cover.count, ring.size());
                for (const std::string& code : ring) {
                    const DistanceResult d = distanceBetween(c, readCode(code).cell);
                    EXPECT_EQ(d.fault, Fault::None);
                    EXPECT_EQ(d.steps, k) << code;
                    EXPECT_EQ(distanceBetween(readCode(code).cell, c).steps, k);
                }
            }
        }
    // Far reaches: the whole area at the first level is 90 × 90 cells; a ring beyond it is empty.
    const Cell corner = readCode("1010").cell;
    EXPECT_EQ(diskOf(corner, 89, 100000).cover.count, 8100u);
    EXPECT_EQ(diskOf(corner, std::int64_t{1} << 62, 100000).cover.count, 8100u);
    EXPECT_EQ(ringOf(corner, 89, 100000).cover.count, 179u);
    EXPECT_EQ(ringOf(corner, 90, 100000).cover.count, 0u);
    EXPECT_EQ(ringOf(corner, std::int64_t{1} << 62, 100000).cover.count, 0u);
    EXPECT_EQ(ringOf(corner, -1, 100000).cover.count, 0u);
    EXPECT_EQ(distanceBetween(corner, readCode("9999").cell).steps, 89);
    // Faults.
    EXPECT_EQ(diskOf(readCode("53394611").cell, 1000, 1000).fault, Fault::TooManyCells);
    EXPECT_EQ(diskOf(readCode("53394611").cell, 1000, 1000).cover.count, 2001u * 2001u);
    EXPECT_EQ(ringOf(readCode("53394611").cell, 1000, 1000).fault, Fault::TooManyCells);
    EXPECT_EQ(distanceBetween(readCode("5339").cell, readCode("533946").cell).fault, Fault::LevelMismatch);
    EXPECT_EQ(ringOf(Cell{Level::First, 9, 50}, 1, 100).fault, Fault::OutsideArea);
    EXPECT_EQ(distanceBetween(Cell{Level::First, 9, 50}, Cell{Level::First, 10, 50}).fault, Fault::OutsideArea);
}

// Compacting covers of random polygons: the result covers exactly the cells given (every given
// cell's centre lies in one, and the areas add up), and no coarser cell of the chain is wholly
// covered by them; uncompacting gives back the same set. 2x cells count as their third-level cells.
TEST(Compact, RandomCoversCompactToTheCoarsestCellsAndBack)
{
    std::mt19937_64 rng(23);
    std::size_t merged = 0; // cases where coarser cells took the place of given ones
    for (const Level level : {Level::Second, Level::Fivefold, Level::Twofold, Level::Standard, Level::Half,
                              Level::Quarter, Level::Eighth}) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(levelKey(level)) + " case " + std::to_string(i));
            // Polygons a few cells of one or two levels up wide, so that whole parents turn up.
            const Level base = level == Level::Twofold ? Level::Standard : level;
            const auto at = std::find(kCompactLevels.begin(), kCompactLevels.end(), base) - kCompactLevels.begin();
            const Level shape = kCompactLevels[static_cast<std::size_t>(std::max<std::ptrdiff_t>(at - 1 - i % 2, 0))];
            const Polygon p = randomConvex(rng, shape, 4);
            const std::vector<Cell> given = coverPolygons({p}, level, 1000000).cover.cells();
            const CellsResult packed = compact(given);
            ASSERT_EQ(packed.fault, Fault::None);
            const std::vector<Cell> cells = level == Level::Twofold ? uncompact(given, base, 1000000).cells : given;
            std::map<Level, std::set<std::string>> byLevel;
            std::int64_t area = 0; // in 1/8 cells
            for (const Cell& c : packed.cells) {
                EXPECT_NE(c.level, Level::Twofold);
                byLevel[c.level].insert(codeOf(c));
                area += eighthsPerCell(c.level) * eighthsPerCell(c.level);
            }
            const std::int64_t each = eighthsPerCell(base) * eighthsPerCell(base);
            EXPECT_EQ(area, static_cast<std::int64_t>(cells.size()) * each);
            // The given area inside each cell of the chain, by the referee's codes of the centres.
            std::map<std::string, std::int64_t> inside;
            for (const Cell& g : cells) {
                const Corners k = cornersOf(g);
                const Q y = (k.y0 + k.y1) / q(2), x = (k.x0 + k.x1) / q(2);
                int holders = 0;
                for (const Level l : kCompactLevels) {
                    const std::string code = refereeCodeAt(y, x, l);
                    inside[code] += each;
                    holders += byLevel[l].contains(code) ? 1 : 0;
                }
                EXPECT_EQ(holders, 1) << codeOf(g);
            }
            for (const Cell& c : packed.cells) {
                const auto place = std::find(kCompactLevels.begin(), kCompactLevels.end(), c.level);
                if (place == kCompactLevels.begin())
                    continue;
                const Level up = *(place - 1);
                EXPECT_LT(inside[codeOf(parentOf(c, up).cell)], eighthsPerCell(up) * eighthsPerCell(up)) << codeOf(c);
            }
            const CellsResult back = uncompact(packed.cells, base, 1000000);
            ASSERT_EQ(back.fault, Fault::None);
            EXPECT_EQ(codesOf(back.cells), codesOf(cells));
            merged += packed.cells.size() < cells.size() ? 1 : 0;
        }
    }
    EXPECT_GT(merged, 30u);
}

TEST(Compact, ChainTwofoldRepeatsAndFaults)
{
    // The four third-level cells of 2x cell 533946005 and the 2x cell itself compact alike; all
    // 25 2x cells of 533946 make the second-level cell.
    EXPECT_EQ(codesOf(compact({readCode("533946005").cell}).cells), (std::vector<std::string>{"53394600", "53394601",
                                                                                             "53394610", "53394611"}));
    std::vector<Cell> twofolds;
    for (const Cell& c : childrenOf(readCode("533946").cell, Level::Twofold))
        twofolds.push_back(c);
    EXPECT_EQ(codesOf(compact(twofolds).cells), std::vector<std::string>{"533946"});
    // Repeats and cells inside others, of mixed levels: 5x 5339461 holds 53394600.
    EXPECT_EQ(codesOf(compact({readCode("5339461").cell, readCode("53394600").cell, readCode("5339461").cell,
                               readCode("533946001").cell})
                          .cells),
              std::vector<std::string>{"5339461"});
    // Four 5x cells make their second-level cell, and 64 of those their first-level one.
    std::vector<Cell> all;
    for (const Cell& c : childrenOf(readCode("5339").cell, Level::Second))
        for (const Cell& f : childrenOf(c, Level::Fivefold))
            all.push_back(f);
    EXPECT_EQ(codesOf(compact(all).cells), std::vector<std::string>{"5339"});
    all.pop_back();
    EXPECT_EQ(compact(all).cells.size(), 63u + 3u);
    EXPECT_TRUE(compact({}).cells.empty());
    EXPECT_EQ(compact({Cell{Level::First, 9, 50}}).fault, Fault::OutsideArea);
    // Uncompact: 2x from coarser cells that hold whole ones, none from 5x; nothing finer upward.
    EXPECT_EQ(uncompact({readCode("533946").cell}, Level::Twofold, 100).cells.size(), 25u);
    EXPECT_EQ(uncompact({readCode("5339461").cell}, Level::Twofold, 100).fault, Fault::LevelMismatch);
    EXPECT_EQ(uncompact({readCode("53394611").cell}, Level::Second, 100).fault, Fault::LevelMismatch);
    EXPECT_EQ(uncompact({readCode("5339").cell}, Level::Eighth, 409599).fault, Fault::TooManyCells);
    EXPECT_EQ(uncompact({readCode("5339").cell}, Level::Eighth, 409600).cells.size(), 409600u);
    EXPECT_EQ(codesOf(uncompact({readCode("53394611").cell, readCode("533946111").cell}, Level::Half, 100).cells),
              (std::vector<std::string>{"533946111", "533946112", "533946113", "533946114"}));
}

// A request past the limit tells how many cells it holds, all of them, not the count where it
// passed the limit.
TEST(CellSets, TooManyCellsTellsTheWholeCount)
{
    const std::vector<Cell> three = {readCode("5339").cell, readCode("5340").cell, readCode("5341").cell};
    const CellsResult many = uncompact(three, Level::Eighth, 409600);
    EXPECT_EQ(many.fault, Fault::TooManyCells);
    EXPECT_EQ(many.count, 3u * 409600u);
    EXPECT_TRUE(many.cells.empty());
    const DissolveResult split = dissolve({readCode("5339").cell, readCode("53404611234").cell}, 1000);
    EXPECT_EQ(split.fault, Fault::TooManyCells);
    EXPECT_EQ(split.count, 409600u + 1u);
}

// Long work on sets asks its stop check all along (a server's cancel is answered at once), gives
// the same answer when never told to stop, and ends with Stopped, asking no more, once told.
TEST(CellSets, StopCheckAskedAllAlong)
{
    const std::vector<Cell> one = {readCode("5339").cell};
    const std::vector<Cell> quarters = uncompact(one, Level::Quarter, 102400).cells;
    ASSERT_EQ(quarters.size(), 102400u);
    std::vector<Cell> mixed = one;
    mixed.push_back(readCode("53404611234").cell); // split to 1/8 cells: 409,601 of them
    struct Work {
        const char* name;
        std::function<std::pair<Fault, std::vector<std::string>>(const StopCheck&)> run;
    };
    const auto outlines = [](const DissolveResult& r) {
        std::vector<std::string> out;
        for (const OutlinePolygon& p : r.polygons)
            for (const CornerRing& ring : p.rings)
                out.push_back(std::to_string(ring.size()) + "@" + std::to_string(ring[0].row8) + "," +
                              std::to_string(ring[0].column8));
        return out;
    };
    const Work works[] = {
        {"uncompact",
         [&](const StopCheck& stop) {
             const CellsResult r = uncompact(one, Level::Quarter, 102400, stop);
             return std::pair{r.fault, codesOf(r.cells)};
         }},
        {"compact",
         [&](const StopCheck& stop) {
             const CellsResult r = compact(quarters, stop);
             return std::pair{r.fault, codesOf(r.cells)};
         }},
        {"dissolve",
         [&](const StopCheck& stop) {
             const DissolveResult r = dissolve(mixed, 1000000, stop);
             return std::pair{r.fault, outlines(r)};
         }},
    };
    for (const Work& work : works) {
        SCOPED_TRACE(work.name);
        const auto plain = work.run({});
        ASSERT_EQ(plain.first, Fault::None);
        test::Asks never;
        EXPECT_EQ(work.run(never.check()), plain);
        // Asked at least every few thousand of the 100,000 and more cells.
        EXPECT_GT(never.count, 20);
        for (const int stopAt : {1, never.count / 2, never.count}) {
            SCOPED_TRACE(stopAt);
            test::Asks asks{0, stopAt};
            const auto stopped = work.run(asks.check());
            EXPECT_EQ(stopped.first, Fault::Stopped);
            EXPECT_TRUE(stopped.second.empty());
            EXPECT_EQ(asks.count, stopAt);
        }
    }
}

// The point at fractions of a cell: the double nearest the exact south + fraction × height (and
// likewise east), checked against both neighbouring doubles.
TEST(PointAt, NearestDoubleOfTheExactPoint)
{
    const char* fractions[] = {"0", "0.5", "1", "0.25", "0.1", "0.3333333333333333333333", "-1", "2.5", "0.999999999"};
    for (const Level level : kLevels)
        for (const char* code : {"5339", "53394611", "99997799444", "10100000111"}) {
            const CodeResult read = readCode(code);
            const Cell c = parentOf(readCode(code).cell, level).fault == Fault::None ? parentOf(read.cell, level).cell
                                                                                      : read.cell;
            if (!inArea(c) || c.level != level)
                continue;
            const Corners k = cornersOf(c);
            for (const char* fn : fractions)
                for (const char* fe : fractions) {
                    SCOPED_TRACE(codeOf(c) + " " + fn + " " + fe);
                    const PointResult p = pointAt(c, *readDecimal(fn), *readDecimal(fe));
                    ASSERT_EQ(p.fault, Fault::None);
                    const Q lat = k.y0 + (k.y1 - k.y0) * fromText(fn);
                    const Q lon = k.x0 + (k.x1 - k.x0) * fromText(fe);
                    const auto nearest = [](double d, const Q& v) {
                        const auto gap = [&v](double x) {
                            const Q g = fromDouble(x) - v;
                            return cmp(g, q(0)) < 0 ? q(0) - g : g;
                        };
                        return cmp(gap(d), gap(std::nextafter(d, 1e300))) <= 0 &&
                               cmp(gap(d), gap(std::nextafter(d, -1e300))) <= 0;
                    };
                    EXPECT_TRUE(nearest(p.point.latitude, lat)) << p.point.latitude;
                    EXPECT_TRUE(nearest(p.point.longitude, lon)) << p.point.longitude;
                }
        }
    const Cell c = readCode("53394611").cell;
    EXPECT_EQ(pointAt(c, *readDecimal("0.5"), *readDecimal("0.5")).point.latitude, centreOf(c).latitude);
    EXPECT_EQ(pointAt(c, *readDecimal("1e4"), *readDecimal("0.5")).fault, Fault::OutsideArea);
    EXPECT_EQ(pointAt(Cell{Level::First, 9, 50}, *readDecimal("0"), *readDecimal("0")).fault, Fault::OutsideArea);
}

} // namespace
