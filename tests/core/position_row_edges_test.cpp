// Strict codes on cell edges: every 7.5″ latitude edge from 20° N to 46° N and every 11.25″
// longitude edge from 122° E to 154° E lands in the cell north-east of it, typed in the window's
// notation or given in decimal degrees; the windows' own codes put some of them south or west.
#include "core/position_row.h"

#include "core/angle_units.h"
#include "core/mesh_levels.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace mesh {
namespace {

std::string intText(std::int64_t v)
{
    std::string t;
    appendInt(t, v);
    return t;
}

// A cell of the quarter mesh (7.5″ × 11.25″), the finest the window shows, by row and column.
struct QuarterCell {
    std::int64_t row = 0;
    std::int64_t column = 0;
};

constexpr std::int64_t kFirstRow = 20 * units::kQuarterRowsPerDegree;
constexpr std::int64_t kLastRow = 46 * units::kQuarterRowsPerDegree;
constexpr std::int64_t kFirstColumn = 22 * units::kQuarterColumnsPerDegree;
constexpr std::int64_t kLastColumn = 54 * units::kQuarterColumnsPerDegree;

std::string digits(std::int64_t v, std::size_t width)
{
    std::string t = intText(v);
    if (t.size() < width)
        t.insert(0, width - t.size(), '0');
    return t;
}

std::string typed(std::int64_t h, std::size_t width)
{
    return digits(h / 360000, width) + "°" + digits(h % 360000 / 6000, 2) + "'" + digits(h % 6000 / 100, 2) + "." +
           digits(h % 100, 2) + "\"";
}

// Every code of the row names a cell holding the edge point with the point on or inside its
// south and west edges, and the quarter cell begins exactly at the point.
void expectNorthEastOf(const PositionRow& row, QuarterCell point)
{
    for (std::size_t level = 0; level < 6; ++level) {
        const std::string_view code = row.text(4 + level);
        const grid::CodeResult read = grid::readCode(code);
        ASSERT_EQ(read.fault, grid::Fault::None) << code;
        const std::int64_t size = grid::eighthsPerCell(read.cell.level) / 2;
        const std::int64_t southRow = read.cell.row * size;
        const std::int64_t westColumn = read.cell.column * size;
        ASSERT_TRUE(southRow <= point.row && point.row < southRow + size)
            << code << " row " << point.row;
        ASSERT_TRUE(westColumn <= point.column && point.column < westColumn + size)
            << code << " column " << point.column;
        if (read.cell.level == grid::Level::Quarter) {
            ASSERT_EQ(southRow, point.row) << code;
            ASSERT_EQ(westColumn, point.column) << code;
        }
    }
}

// Pairs every row edge with a column edge so that every column edge is used as well.
template <typename F>
void forEveryEdge(F&& f)
{
    const std::int64_t rows = kLastRow - kFirstRow + 1;
    const std::int64_t columns = kLastColumn - kFirstColumn + 1;
    for (std::int64_t i = 0; i < std::max(rows, columns); ++i)
        f(QuarterCell{kFirstRow + i % rows, kFirstColumn + (i * 7919) % columns});
}

TEST(JisEdges, TypedEdgePointsLandNorthEast)
{
    PositionRow row({false, true, LineFormat::Marked, true, false, false});
    forEveryEdge([&](QuarterCell q) {
        const std::int64_t lat = q.row * units::kHundredthsPerQuarterRow;
        const std::int64_t lon = 100 * 360000 + q.column * units::kHundredthsPerQuarterColumn;
        ASSERT_TRUE(row.write(typed(lat, 2), typed(lon, 3), ""));
        expectNorthEastOf(row, q);
    });
}

TEST(JisEdges, DecimalEdgePointsLandNorthEast)
{
    // Latitude edges that are finite decimals (every third one: k / 480 = (k / 3) / 160) and every
    // longitude edge (100 + k / 320).
    PositionRow row({true, true, LineFormat::DecimalDegrees, false, false, false});
    forEveryEdge([&](QuarterCell q) {
        q.row -= q.row % 3;
        const std::int64_t latE5 = q.row * 625 / 3;                        // degrees × 10^5
        const std::int64_t lonE6 = 100000000 + q.column * 3125;             // degrees × 10^6
        const std::string lat = intText(latE5 / 100000) + "." + digits(latE5 % 100000, 5);
        const std::string lon = intText(lonE6 / 1000000) + "." + digits(lonE6 % 1000000, 6);
        ASSERT_TRUE(row.write(lat, lon, ""));
        expectNorthEastOf(row, q);
    });
}

TEST(JisEdges, TheWindowsPutSomeEdgePointsSouthOrWest)
{
    // What --jis is for: on the same points, the windows' quarter code is not always the cell
    // that begins at the point.
    PositionRow window({false, false, LineFormat::Marked, true, false, false});
    int elsewhere = 0;
    forEveryEdge([&](QuarterCell q) {
        const std::int64_t lat = q.row * units::kHundredthsPerQuarterRow;
        const std::int64_t lon = 100 * 360000 + q.column * units::kHundredthsPerQuarterColumn;
        ASSERT_TRUE(window.write(typed(lat, 2), typed(lon, 3), ""));
        const std::string strict = grid::codeOf({grid::Level::Quarter, q.row, q.column});
        if (window.text(9) != strict)
            ++elsewhere;
    });
    EXPECT_GT(elsewhere, 0);
}

} // namespace
} // namespace mesh
