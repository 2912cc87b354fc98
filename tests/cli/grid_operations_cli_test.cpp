// cover --mode, neighbours --ring, distance, compact and uncompact as whole runs, against the
// exact referee of the model's tests on boxes and cells at first-level edges at every level.
#include "tests/cli/memory_io.h"

#include "core/cell_area.h"
#include "tests/core/exact_referee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace mesh::cli::test {
namespace {

using namespace mesh_referee;

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Decimal text of n / 1280 degrees: 0.00078125 steps, each a row line, a column line or a
// centre line at the finest level.
std::string lattice(std::int64_t n)
{
    const std::int64_t scaled = n * 78125; // 10^-8 degrees
    const std::string digits = std::to_string(scaled);
    const std::string padded = std::string(digits.size() < 9 ? 9 - digits.size() : 0, '0') + digits;
    return padded.substr(0, padded.size() - 8) + "." + padded.substr(padded.size() - 8);
}

// The box's cells by the definition of each mode, from the referee's codes of cell centres: the
// centre at or beyond the south and west sides and below the north and east ones; the whole cell
// within the box; some area in common.
std::vector<std::string> refereeBox(const Q& s, const Q& w, const Q& n, const Q& e, Level level, const std::string& mode)
{
    const std::int64_t span = eighthsPerCell(level);
    const Q h = q(span, 960), wd = q(span, 640);
    std::vector<std::string> out;
    for (std::int64_t r = floorInt(s / h) - 1; r <= floorInt(n / h) + 1; ++r)
        for (std::int64_t c = floorInt((w - q(100)) / wd) - 1; c <= floorInt((e - q(100)) / wd) + 1; ++c) {
            const Q y0 = q(r) * h, y1 = y0 + h, x0 = q(100) + q(c) * wd, x1 = x0 + wd;
            const Q yc = (y0 + y1) / q(2), xc = (x0 + x1) / q(2);
            bool take = false;
            if (mode == "centre")
                take = cmp(s, yc) <= 0 && cmp(yc, n) < 0 && cmp(w, xc) <= 0 && cmp(xc, e) < 0;
            else if (mode == "inside")
                take = cmp(s, y0) <= 0 && cmp(y1, n) <= 0 && cmp(w, x0) <= 0 && cmp(x1, e) <= 0;
            else
                take = cmp(y0, n) < 0 && cmp(s, y1) < 0 && cmp(x0, e) < 0 && cmp(w, x1) < 0 && cmp(s, n) < 0 &&
                       cmp(w, e) < 0;
            if (take)
                out.push_back(refereeCodeAt(yc, xc, level));
        }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(CoverMode, BoxesOnLinesAndCentresAgreeWithTheReferee)
{
    std::mt19937_64 rng(20);
    MemoryIo io;
    std::size_t cells = 0;
    for (const Level level : kLevels) {
        const std::int64_t unit = eighthsPerCell(level); // lattice steps of n / 1280 degrees
        std::uniform_int_distribution<std::int64_t> step(-10, 10);
        for (int i = 0; i < 6; ++i) {
            // Around 40° N 140° E, where four first-level cells meet.
            std::int64_t a = 51200 + step(rng) * unit, b = 51200 + step(rng) * unit;
            std::int64_t c = 179200 + step(rng) * unit, d = 179200 + step(rng) * unit;
            if (a > b)
                std::swap(a, b);
            if (c > d)
                std::swap(c, d);
            const std::string box = lattice(a) + "," + lattice(c) + "," + lattice(b) + "," + lattice(d);
            for (const std::string mode : {"overlap", "centre", "inside"}) {
                SCOPED_TRACE(box + " level " + std::string(levelKey(level)) + " " + mode);
                ASSERT_EQ(io.run({"cover", "--level=" + std::string(levelKey(level)), "--bbox=" + box, "--mode=" + mode}),
                          0)
                    << io.err;
                const std::vector<std::string> want =
                    refereeBox(fromText(lattice(a).c_str()), fromText(lattice(c).c_str()), fromText(lattice(b).c_str()),
                               fromText(lattice(d).c_str()), level, mode);
                EXPECT_EQ(sorted(lines(io.out)), want);
                cells += want.size();
            }
        }
    }
    EXPECT_GT(cells, 1000u);
    EXPECT_EQ(io.run({"cover", "--level=3", "--bbox=35.5,139.5,36,140", "--mode=middle"}), 2);
    EXPECT_NE(io.err.find("--mode"), std::string::npos) << io.err;
    // "center" is read as "centre"; 5239's centre lies on the box's south side (35 = 52.5 × 2/3),
    // 5339's inside, and 5340's on its east side.
    ASSERT_EQ(io.run({"cover", "--level=1", "--bbox=35,139,36,140.5", "--mode=center"}), 0);
    EXPECT_EQ(io.out, "5239\n5339\n");
}

TEST(Neighbours, RingsAndDistancesAcrossFirstLevelEdges)
{
    MemoryIo io;
    for (const char* code : {"53390000", "52387799444", "5339", "533900", "5339001", "533900005", "1010"}) {
        const Cell c = readCode(code).cell;
        const Bounds b = boundsOf(c);
        const Q lat = q(b.south + b.north, 7200000), lon = q(b.west + b.east, 7200000);
        const Q h = q(b.north - b.south, 3600000), w = q(b.east - b.west, 3600000);
        for (const std::int64_t k : {1, 2, 5}) {
            SCOPED_TRACE(std::string(code) + " k " + std::to_string(k));
            std::vector<std::string> want;
            for (std::int64_t dr = -k; dr <= k; ++dr)
                for (std::int64_t dc = -k; dc <= k; ++dc) {
                    const Q y = lat + q(dr) * h, x = lon + q(dc) * w;
                    if (std::max(std::abs(dr), std::abs(dc)) == k && cmp(y, q(20, 3)) >= 0 &&
                        cmp(y, q(200, 3)) < 0 && cmp(x, q(110)) >= 0 && cmp(x, q(200)) < 0)
                        want.push_back(refereeCodeAt(y, x, c.level));
                }
            std::sort(want.begin(), want.end());
            ASSERT_EQ(io.run({"neighbours", "--ring", "--distance=" + std::to_string(k), code}), 0) << io.err;
            EXPECT_EQ(sorted(lines(io.out)), want);
            for (const std::string& other : want) {
                ASSERT_EQ(io.run({"distance", code, other}), 0) << io.err;
                EXPECT_EQ(io.out, std::to_string(k) + "\n");
            }
        }
    }
    ASSERT_EQ(io.run({"distance", "5339", "5339"}), 0);
    EXPECT_EQ(io.out, "0\n");
    EXPECT_EQ(io.run({"distance", "5339", "533900"}), 1);
    EXPECT_NE(io.err.find("different levels"), std::string::npos) << io.err;
    EXPECT_EQ(io.run({"distance", "5339x", "5339"}), 1);
    EXPECT_EQ(io.run({"distance", "5339"}), 2);
    EXPECT_EQ(io.run({"distance", "5339", "5340", "5341"}), 2);
    EXPECT_EQ(io.run({"neighbours", "--ring", "--distance=3", "--max-cells=23", "53394611"}), 2);
    EXPECT_EQ(io.run({"neighbours", "--ring", "--distance=3", "--max-cells=24", "53394611"}), 0);
}

TEST(Compact, CoversCompactAndComeBack)
{
    MemoryIo io;
    // A box of whole second-level cells and parts of others, at the third level.
    ASSERT_EQ(io.run({"cover", "--level=3", "--bbox=35.6,139.74,35.84,139.9"}), 0);
    const std::string cells = io.out;
    io.standardInput = cells;
    ASSERT_EQ(io.run({"compact"}), 0) << io.err;
    const std::vector<std::string> packed = lines(io.out);
    EXPECT_LT(packed.size(), lines(cells).size());
    // 533946 (35.6667-35.75 N, 139.75-139.875 E) lies wholly in the box.
    EXPECT_NE(std::find(packed.begin(), packed.end(), "533946"), packed.end()) << io.out;
    io.standardInput = io.out;
    ASSERT_EQ(io.run({"uncompact", "--level=3"}), 0) << io.err;
    EXPECT_EQ(io.out, cells);
    // 2x cells come in as their third-level cells: 533946045 reaches across the east side of the
    // 5x cell 5339461 (third-level columns 0 to 4) by one column. A 5x cell has no whole 2x cells.
    ASSERT_EQ(io.run({"compact", "533946045", "5339461"}), 0);
    EXPECT_EQ(io.out, "53394605\n5339461\n53394615\n"); // in the order of the code texts
    EXPECT_EQ(io.run({"uncompact", "--level=2x", "5339461", "533946"}), 1);
    EXPECT_NE(io.err.find("5339461"), std::string::npos) << io.err;
    EXPECT_EQ(lines(io.out).size(), 25u);
    EXPECT_EQ(io.run({"uncompact", "5339"}), 2);
    EXPECT_EQ(io.run({"uncompact", "--level=6", "--max-cells=1000", "5339"}), 2);
    EXPECT_EQ(io.run({"compact", "5339x", "53394611"}), 1);
    EXPECT_EQ(io.out, "53394611\n");
    ASSERT_EQ(io.run({"compact", "--format=wkt", "53394611"}), 0);
    EXPECT_EQ(io.out.rfind("code,wkt\n53394611,\"POLYGON((", 0), 0u) << io.out;
}

// dissolve: a ring of eight cells round a hole is one polygon whose exterior runs
// counter-clockwise and hole clockwise; two cells touching at a corner are two polygons.
TEST(Dissolve, HolesAndCornerContactsInBothForms)
{
    MemoryIo io;
    io.standardInput = "53394600\n53394601\n53394602\n53394610\n53394612\n53394620\n53394621\n53394622\n";
    ASSERT_EQ(io.run({"dissolve"}), 0) << io.err;
    EXPECT_EQ(io.out, "{\"type\":\"FeatureCollection\",\"features\":[\n"
                      "{\"type\":\"Feature\",\"properties\":{},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":["
                      "[[139.75,35.666666666666664],[139.7875,35.666666666666664],[139.7875,35.69166666666667],"
                      "[139.75,35.69166666666667],[139.75,35.666666666666664]],"
                      "[[139.7625,35.675],[139.7625,35.68333333333333],[139.775,35.68333333333333],"
                      "[139.775,35.675],[139.7625,35.675]]]}}\n]}\n");
    ASSERT_EQ(io.run({"dissolve", "--format=wkt", "53394600", "53394611"}), 0);
    EXPECT_EQ(lines(io.out).size(), 3u);
    EXPECT_EQ(lines(io.out)[0], "polygon,wkt");
    EXPECT_EQ(io.run({"dissolve", "--format=codes", "5339"}), 2);
    EXPECT_EQ(io.run({"dissolve", "--max-cells=100", "5339", "53394611234"}), 2);
    EXPECT_EQ(io.run({"dissolve", "5339x", "5339"}), 1);
    EXPECT_NE(io.out.find("[[139,35.333333333333336],[140,35.333333333333336]"), std::string::npos) << io.out;
    io.standardInput.clear();
    ASSERT_EQ(io.run({"dissolve"}), 0); // no codes: an empty collection
    EXPECT_EQ(io.out, "{\"type\":\"FeatureCollection\",\"features\":[]}\n");
}

// cell --area writes the model's GRS80 area (held to GeographicLib's Planimeter in the model's
// tests) with six decimals, in every output form; the 64 second-level cells add up to their
// first-level cell.
TEST(CellArea, InEveryOutputForm)
{
    if (!haveCellArea())
        GTEST_SKIP() << "built without GeographicLib";
    MemoryIo io;
    ASSERT_EQ(io.run({"cell", "--area", "53394611"}), 0);
    EXPECT_NE(io.out.find("  area        1.046281 km²\n"), std::string::npos) << io.out;
    ASSERT_EQ(io.run({"cell", "--area", "--csv", "53394611", "x"}), 1);
    const std::vector<std::string> rows = lines(io.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].ends_with(",拡張,面積(km²)")) << rows[0];
    EXPECT_TRUE(rows[1].ends_with(",,1.046281")) << rows[1];
    EXPECT_EQ(std::count(rows[2].begin(), rows[2].end(), ','), std::count(rows[0].begin(), rows[0].end(), ','));
    ASSERT_EQ(io.run({"cell", "--area", "--format=geojson", "5339"}), 0);
    EXPECT_NE(io.out.find("\"area_km2\":6697.192583"), std::string::npos) << io.out;
    ASSERT_EQ(io.run({"children", "--level=2", "5339"}), 0);
    const std::vector<std::string> children = lines(io.out);
    double sum = 0;
    for (const std::string& c : children)
        sum += cellAreaSquareKilometres(readCode(c).cell);
    EXPECT_NEAR(sum, 6697.192583, 1e-6);
}

} // namespace
} // namespace mesh::cli::test
