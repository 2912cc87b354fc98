// The model's side of the hostile inputs: numbers whose zeros or magnitude once cost minutes,
// covers that must unite features and see no area where there is none, and a cover that stops
// at its limit or when asked.
#include "core/exact_decimal.h"
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mesh::grid {
namespace {

exact::Decimal dec(const std::string& text) { return *exact::readDecimal(text); }

Ring ring(const std::vector<std::pair<std::string, std::string>>& lonLat)
{
    Ring r;
    for (const auto& [lon, lat] : lonLat)
        r.push_back({dec(lon), dec(lat)});
    return r;
}

Ring box(const std::string& w, const std::string& s, const std::string& e, const std::string& n)
{
    return ring({{w, s}, {e, s}, {e, n}, {w, n}});
}

TEST(ExactLimits, ZerosAtEitherEndGoIntoTheExponent)
{
    struct Case {
        std::string text;
        std::string digits;
        std::int64_t exponent;
    };
    const Case cases[] = {
        {"35.5" + std::string(100000, '0'), "355", -1},
        {"000" + std::string(50000, '0') + "12.50", "125", -1},
        {"1" + std::string(60000, '0'), "1", 60000},
        {"-0.000120e3", "-12", -2},
        {"0." + std::string(40000, '0'), "0", 0},
        {"1002.003", "1002003", -3},
        {"123456789012345678901234567890", "12345678901234567890123456789", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        const auto d = exact::readDecimal(c.text);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->digits.text(), c.digits);
        EXPECT_EQ(d->exponent, c.exponent);
    }
}

TEST(ExactLimits, AMagnitudeBeyondTheAreaIsToldWithoutItsDigits)
{
    struct Case {
        std::string text;
        bool belowTenThousand;
    };
    const Case cases[] = {
        {"9999.999", true}, {"-9999.999", true}, {"10000", false}, {"-10000", false},
        {"1" + std::string(131071, '0'), false}, {"0." + std::string(20000, '0') + "7", true},
        {"9999." + std::string(3000, '9'), true}, {"10000." + std::string(3000, '0') + "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        const exact::Decimal d = dec(c.text);
        EXPECT_EQ(d.below(4), c.belowTenThousand);
        const exact::Decimal clamped = d.clamped(4);
        if (c.belowTenThousand) {
            EXPECT_EQ(compare(clamped, d), 0);
        } else {
            EXPECT_EQ(clamped.text(), d.digits.sign() < 0 ? "-10000" : "10000");
        }
    }
    EXPECT_EQ(cellOfDecimal("1" + std::string(131071, '0'), "139", Level::First).fault, Fault::OutsideArea);
    EXPECT_EQ(cellOfDecimal("35", "-1e1000", Level::First).fault, Fault::OutsideArea);
    // A value below one step of the grid floors as zero, or as -1 below zero, without 10^20000.
    EXPECT_EQ(dec("0." + std::string(20000, '0') + "1").floorTimes(960), exact::Int(0));
    EXPECT_EQ(dec("-0." + std::string(20000, '0') + "1").floorTimes(960), exact::Int(-1));
}

// Level 3 cells are 1/80° by 1/120°: a 1° square holds 9600.
TEST(ExactLimits, CoversUniteFeaturesAndSeeNoAreaWhereThereIsNone)
{
    const Ring a = box("139", "35", "140", "36");
    const Ring b = box("139.5", "35.5", "140.5", "36.5");
    const Ring hole = box("139.25", "35.25", "139.75", "35.75");
    struct Case {
        const char* name;
        std::vector<Polygon> polygons;
        std::uint64_t cells;
    };
    const Case cases[] = {
        {"overlapping polygons are united", {{a}, {b}}, 16800},
        {"a polygon's own rings are even-odd", {{a, hole}}, 7200},
        {"another polygon fills that hole", {{a, hole}, {hole}}, 9600},
        {"a hole equal to its shell, off the grid lines",
         {{box("139.001", "35.001", "140.001", "36.001"), box("139.001", "35.001", "140.001", "36.001")}}, 0},
        {"a ring out and back", {{ring({{"139", "35"}, {"140", "35.5"}, {"139", "35"}, {"139", "35"}})}}, 0},
        {"a spike out in two edges and back in one",
         {{ring({{"139", "35"}, {"140", "35"}, {"140", "35.51"}, {"140.125", "35.51"}, {"141", "35.51"},
                 {"140", "35.51"}, {"140", "36"}, {"139", "36"}})}},
         9600},
        {"a slanted spike out in two edges and back in one",
         {{ring({{"139", "35"}, {"140", "35"}, {"140", "35.5"}, {"140.25", "35.65"}, {"140.5", "35.8"},
                 {"140", "35.5"}, {"140", "36"}, {"139", "36"}})}},
         9600},
        // 81 × 121 cells hold the shell; the hole takes 40 × 60 of them, and the cells its shared
        // west and south edges pass through have area on neither side.
        {"a hole sharing two edges with its shell",
         {{box("139.001", "35.001", "140.001", "36.001"), box("139.001", "35.001", "139.501", "35.501")}}, 7401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoverResult r = coverPolygons(c.polygons, Level::Standard, 100000000);
        ASSERT_EQ(r.fault, Fault::None);
        EXPECT_EQ(r.cover.count, c.cells);
        EXPECT_EQ(r.cover.cells().size(), c.cells);
    }
    // A box of no area, either way round.
    EXPECT_EQ(coverBox("35.68", "139.76", "35.68", "139.77", Level::Eighth, 1000).cover.count, 0u);
    EXPECT_EQ(coverBox("35.68", "139.76", "35.69", "139.76", Level::Eighth, 1000).cover.count, 0u);
    EXPECT_EQ(coverBox("35.68", "139.76", "35.69", "139.77", Level::Eighth, 1000).cover.count, 77u);
}

TEST(ExactLimits, ACoverStopsAtTheFirstRowPastItsLimit)
{
    // 1° × 1° at level 6: 960 rows of 640 cells. With a limit of 1000 the second row passes it.
    const CoverResult r = coverPolygons({{box("139", "35", "140", "36")}}, Level::Eighth, 1000);
    EXPECT_EQ(r.fault, Fault::TooManyCells);
    EXPECT_EQ(r.cover.count, 1280u);
    EXPECT_TRUE(r.cover.rows.empty());
    // Exactly at the limit is no refusal.
    EXPECT_EQ(coverPolygons({{box("139", "35", "140", "36")}}, Level::Standard, 9600).fault, Fault::None);
}

TEST(ExactLimits, BuildingTheEdgesListensToo)
{
    // Ten thousand edges: the stop is asked before the first row.
    Ring many;
    for (int k = 0; k < 10000; ++k)
        many.push_back({dec("139." + std::to_string(10000 + k)), dec(k % 2 ? "35.1" : "35.2")});
    int asked = 0;
    const auto ask = [](void* context) noexcept { return ++*static_cast<int*>(context) == 3; };
    const CoverResult r = coverPolygons({{many}}, Level::Eighth, 100000000, StopCheck{ask, &asked});
    EXPECT_EQ(r.fault, Fault::Stopped);
    EXPECT_EQ(asked, 3);
}

} // namespace
} // namespace mesh::grid
