// What every surface refuses before it asks the grid: boxes and polygons that are no area in
// degrees, and requests that name no level, mode or number of steps the grid takes.
#include "core/checked_area.h"
#include "core/position_pair.h"
#include "core/requests.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace mesh::grid {
namespace {

TEST(CheckBox, RefusesEveryWrongOrderAndRange)
{
    struct Case { const char* s; const char* w; const char* n; const char* e; Fault fault; std::size_t side;
                  const char* value; bool swapped; };
    const Case cases[] = {
        {"35.5", "139.5", "36", "140", Fault::None, 0, "", false},
        // Longitude first, as GeoJSON and GIS programs write a box: the other order is offered.
        {"139.5", "35.5", "140", "36", Fault::LatitudeRange, 0, "139.5", true},
        {"36", "139.5", "35.5", "140", Fault::BoxSouthNorth, 0, "", false},
        {"35.5", "140", "36", "139.5", Fault::BoxWestEast, 1, "", false},
        {"95", "139", "96", "140", Fault::LatitudeRange, 0, "95", false},
        {"35", "139", "90.0000000000000000001", "140", Fault::LatitudeRange, 2, "90.0000000000000000001", false},
        {"35", "139", "36", "360.5", Fault::LongitudeRange, 3, "360.5", false},
        {"35", "-180.01", "36", "140", Fault::LongitudeRange, 1, "-180.01", false},
        {"-10", "0", "0", "10", Fault::AreaOutside, 0, "", false},
        // Touching the area along its west edge (110° E) is no overlap.
        {"35", "100", "36", "110", Fault::AreaOutside, 0, "", false},
        // Boxes of no area pass, even outside: they cover nothing.
        {"35", "139", "35", "140", Fault::None, 0, "", false},
        {"0", "0", "0", "10", Fault::None, 0, "", false},
        {"35", "139", "36", "x", Fault::NumberSyntax, 3, "x", false},
        {"-90", "-180", "90", "360", Fault::None, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + "," + c.w + "," + c.n + "," + c.e);
        const Refusal r = checkBox(c.s, c.w, c.n, c.e);
        EXPECT_EQ(r.fault.fault, c.fault);
        EXPECT_EQ(r.fault.at, c.side);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.swappedPasses, c.swapped);
    }
    EXPECT_EQ(checkBox("139.5", "35.5", "140", "36").describe(Language::English), "the latitude 139.5 is beyond ±90°");
}

Polygon square(const char* west, const char* south, const char* east, const char* north)
{
    const auto d = [](const char* t) { return *exact::readDecimal(t); };
    return {{{d(west), d(south)}, {d(east), d(south)}, {d(east), d(north)}, {d(west), d(north)}}};
}

TEST(CheckPolygons, RefusesWhatCannotBeDegreesAndWhatLiesOutside)
{
    struct Case { std::vector<Polygon> polygons; Fault fault; const char* value; };
    const Case cases[] = {
        {{square("139.5", "35.5", "140", "36")}, Fault::None, ""},
        {{}, Fault::None, ""},
        // A plane rectangular system in metres, as a shapefile without .prj leaves it.
        {{square("-10000", "-10000", "10000", "10000")}, Fault::NotDegrees, "-10000"},
        // Latitude first: 139.5 is no latitude.
        {{square("35.5", "139.5", "36", "140")}, Fault::NotDegrees, "139.5"},
        {{square("139", "95", "140", "96")}, Fault::NotDegrees, "95"},
        {{square("10", "40", "11", "41")}, Fault::AreaOutside, ""},
        // One part inside is enough.
        {{square("10", "40", "11", "41"), square("139.5", "35.5", "140", "36")}, Fault::None, ""},
    };
    for (const Case& c : cases) {
        const Refusal r = checkPolygons(c.polygons);
        EXPECT_EQ(r.fault.fault, c.fault) << r.describe(Language::English);
        EXPECT_EQ(r.value, c.value);
    }
}

TEST(Requests, RefuseInTheModelsWords)
{
    EXPECT_EQ(levelRequested("7").refusal.describe(Language::English),
              "no level \"7\": a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6");
    EXPECT_EQ(levelRequested("2x").level, Level::Twofold);
    EXPECT_EQ(coverModeRequested("center").mode, CoverMode::Centre);
    EXPECT_EQ(coverModeRequested("inner").refusal.fault.fault, Fault::ModeUnknown);
    EXPECT_FALSE(checkSteps(0));
    EXPECT_EQ(checkSteps(-1).describe(Language::English), "the number of steps -1 is below 0");
    EXPECT_EQ(checkNeighbourDistance(0).fault.fault, Fault::NeighboursDistance);
    EXPECT_EQ(checkNeighbourDistance(-5).fault.fault, Fault::StepsNegative);
    EXPECT_FALSE(checkNeighbourDistance(1));

    const Cell third = readCode("53394611").cell;
    const Cell twofold = readCode("533946005").cell;
    const Cell first = readCode("5339").cell;
    // With no level the parent is the level the code continues; a first-level cell has none.
    EXPECT_EQ(parentLevel(third, std::nullopt).level, Level::Second);
    EXPECT_EQ(parentLevel(twofold, std::nullopt).level, Level::Second);
    EXPECT_EQ(parentLevel(first, std::nullopt).refusal.fault.fault, Fault::NoParent);
    EXPECT_EQ(parentLevel(third, Level::Standard).level, Level::Standard);
    EXPECT_EQ(parentLevel(twofold, Level::Fivefold).refusal.describe(Language::English),
              "level 5x is not a level of cells that hold this one");
    EXPECT_EQ(checkChildren(first, Level::Twofold).fault.fault, Fault::None);
    EXPECT_EQ(checkChildren(twofold, Level::Fivefold).describe(Language::Japanese),
              "大きさ 5x はこの区画を分ける大きさではありません");
    EXPECT_EQ(checkSameLevel(third, first).fault.fault, Fault::LevelsDiffer);

    // Codes copied from the windows become the standard's, whichever 2x form they were read in.
    EXPECT_EQ(standardCode("553963225.12N", TwofoldForm::RowColumn).code, "553963445");
    EXPECT_EQ(standardCode("53394611.", TwofoldForm::EvenDigits).code, "53394611");
    EXPECT_EQ(standardCode("553963335", TwofoldForm::EvenDigits).refusal.fault.fault, Fault::TwofoldOdd);
    EXPECT_EQ(twofoldFormRequested("rows").refusal.describe(Language::English),
              "no 2x form \"rows\": it is standard or row-column");
}

// A position pair is read whole: the side at fault and where, and a latitude beyond ±90° (no place)
// told from a place outside the coded area, which is still a point.
TEST(PositionPair, CellsAndPointsFaultOnTheirSide)
{
    struct Case {
        const char* latitude;
        const char* longitude;
        Fault cellFault; // of cellOfTexts at level 3
        Fault pointFault; // of pointOfTexts
        Axis axis;
        std::size_t at;
    };
    const Case cases[] = {
        {"35.5", "139.5", Fault::None, Fault::None, Axis::None, 0},
        {"35°30'", "１３９．５", Fault::None, Fault::None, Axis::None, 0},
        {"35.5", "60", Fault::OutsideArea, Fault::None, Axis::None, 0},
        {"-10", "139.5", Fault::OutsideArea, Fault::None, Axis::None, 0},
        {"90.5", "139.5", Fault::LatitudeRange, Fault::LatitudeRange, Axis::Latitude, 0},
        {"35 x", "zz", Fault::PositionSyntax, Fault::PositionSyntax, Axis::Latitude, 3},
        {"35.5", "139°60'", Fault::MinutesRange, Fault::MinutesRange, Axis::Longitude, 5}, // ° is two bytes
        {"", "139.5", Fault::PositionEmpty, Fault::PositionEmpty, Axis::Latitude, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude);
        const PairCell cell = cellOfTexts(c.latitude, c.longitude, Level::Standard);
        EXPECT_EQ(cell.fault.fault, c.cellFault);
        const PairPoint point = pointOfTexts(c.latitude, c.longitude);
        EXPECT_EQ(point.fault.fault, c.pointFault);
        if (c.pointFault != Fault::None) {
            EXPECT_EQ(point.fault.axis, c.axis);
            EXPECT_EQ(point.fault.at, c.at);
            EXPECT_EQ(cell.fault.axis, c.axis);
            EXPECT_EQ(cell.fault.at, c.at);
        }
    }
    EXPECT_EQ(cellOfTexts("35.5", "139.5", Level::Standard).cell, cellOfDecimalTexts("35.5", "139.5", Level::Standard).cell);
    const PairPoint p = pointOfTexts("35°30'", "-139.25");
    EXPECT_EQ(p.latitude, 35.5);
    EXPECT_EQ(p.longitude, -139.25);
    EXPECT_EQ(describePairFault(pointOfTexts("35.5", "139°60'").fault, "35.5", "139°60'", Language::English),
              describePairFault(cellOfTexts("35.5", "139°60'", Level::Standard).fault, "35.5", "139°60'",
                                Language::English));
}

TEST(FaultTable, EveryFaultHasOneNameAndWords)
{
    std::set<std::string_view> names;
    for (auto k = static_cast<unsigned>(Fault::None); k <= static_cast<unsigned>(kLastFault); ++k) {
        const auto fault = static_cast<Fault>(k);
        const std::string_view name = faultName(fault);
        EXPECT_FALSE(name.empty()) << k;
        EXPECT_TRUE(names.insert(name).second) << name;
        if (fault != Fault::None) {
            EXPECT_FALSE(describeFault({fault, 0}, "x", Language::English).empty()) << name;
            EXPECT_FALSE(describeFault({fault, 0}, "x", Language::Japanese).empty()) << name;
        }
    }
    EXPECT_EQ(faultName(Fault::BoxSouthNorth), "BoxSouthNorth");
    EXPECT_EQ(faultName(Fault::CodeCharacter), "CodeCharacter");
}

} // namespace
} // namespace mesh::grid
