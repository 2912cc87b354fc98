// Strict codes on cell edges: every 7.5″ latitude edge from 20° N to 46° N and every 11.25″
// longitude edge from 122° E to 154° E lands in the cell north-east of it, typed in the window's
// notation or given in decimal degrees; the windows' own codes put some of them south or west.
#include "cli/row_converter.h"

#include "core/angle_units.h"
#include "core/mesh_levels.h"
#include "core/text.h"

#include <gtest/gtest.h>

namespace mesh::cli {
namespace {

// A cell of the quarter mesh (7.5″ × 11.25″), the finest the window shows, by row and column.
struct QuarterCell {
    std::int64_t row = 0;
    std::int64_t column = 0;
};

constexpr std::int64_t kFirstRow = 20 * units::kQuarterRowsPerDegree;
constexpr std::int64_t kLastRow = 46 * units::kQuarterRowsPerDegree;
constexpr std::int64_t kFirstColumn = 22 * units::kQuarterColumnsPerDegree;
constexpr std::int64_t kLastColumn = 54 * units::kQuarterColumnsPerDegree;

std::u16string digits(std::int64_t v, std::size_t width)
{
    std::u16string t = intToText(v);
    if (t.size() < width)
        t.insert(0, width - t.size(), u'0');
    return t;
}

std::u16string typed(std::int64_t h, std::size_t width)
{
    return digits(h / 360000, width) + u"°" + digits(h % 360000 / 6000, 2) + u"'" + digits(h % 6000 / 100, 2) +
           u"." + digits(h % 100, 2) + u"\"";
}

// Every code of the row names a cell holding the edge point with the point on or inside its
// south and west edges, and the quarter cell begins exactly at the point.
void expectNorthEastOf(const RowTexts& row, QuarterCell point)
{
    for (std::size_t level = 0; level < 6; ++level) {
        const grid::CodeResult read = grid::readCode(toUtf8(row.codes[level]));
        ASSERT_EQ(read.fault, grid::Fault::None) << toUtf8(row.codes[level]);
        const std::int64_t size = grid::eighthsPerCell(read.cell.level) / 2;
        const std::int64_t southRow = read.cell.row * size;
        const std::int64_t westColumn = read.cell.column * size;
        ASSERT_TRUE(southRow <= point.row && point.row < southRow + size)
            << toUtf8(row.codes[level]) << " row " << point.row;
        ASSERT_TRUE(westColumn <= point.column && point.column < westColumn + size)
            << toUtf8(row.codes[level]) << " column " << point.column;
        if (read.cell.level == grid::Level::Quarter) {
            ASSERT_EQ(southRow, point.row) << toUtf8(row.codes[level]);
            ASSERT_EQ(westColumn, point.column) << toUtf8(row.codes[level]);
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
    RowConverter converter({false, true, LineFormat::Marked, true, false, false});
    RowTexts row;
    forEveryEdge([&](QuarterCell q) {
        const std::int64_t lat = q.row * units::kHundredthsPerQuarterRow;
        const std::int64_t lon = 100 * 360000 + q.column * units::kHundredthsPerQuarterColumn;
        ASSERT_EQ(converter.convert(typed(lat, 2), typed(lon, 3), u"", row), RowFault::None);
        expectNorthEastOf(row, q);
    });
}

TEST(JisEdges, DecimalEdgePointsLandNorthEast)
{
    // Latitude edges that are finite decimals (every third one: k / 480 = (k / 3) / 160) and every
    // longitude edge (100 + k / 320).
    RowConverter converter({true, true, LineFormat::DecimalDegrees, false, false, false});
    RowTexts row;
    forEveryEdge([&](QuarterCell q) {
        q.row -= q.row % 3;
        const std::int64_t latE5 = q.row * 625 / 3;                        // degrees × 10^5
        const std::int64_t lonE6 = 100000000 + q.column * 3125;             // degrees × 10^6
        const std::u16string lat = intToText(latE5 / 100000) + u"." + digits(latE5 % 100000, 5);
        const std::u16string lon = intToText(lonE6 / 1000000) + u"." + digits(lonE6 % 1000000, 6);
        ASSERT_EQ(converter.convert(lat, lon, u"", row), RowFault::None);
        expectNorthEastOf(row, q);
    });
}

TEST(JisEdges, TheWindowsPutSomeEdgePointsSouthOrWest)
{
    // What --jis is for: on the same points, the windows' quarter code is not always the cell
    // that begins at the point.
    RowConverter window({false, false, LineFormat::Marked, true, false, false});
    RowTexts row;
    int elsewhere = 0;
    forEveryEdge([&](QuarterCell q) {
        const std::int64_t lat = q.row * units::kHundredthsPerQuarterRow;
        const std::int64_t lon = 100 * 360000 + q.column * units::kHundredthsPerQuarterColumn;
        ASSERT_EQ(window.convert(typed(lat, 2), typed(lon, 3), u"", row), RowFault::None);
        const std::string strict = grid::codeOf({grid::Level::Quarter, q.row, q.column});
        if (toUtf8(row.codes[5]) != strict)
            ++elsewhere;
    });
    EXPECT_GT(elsewhere, 0);
}

} // namespace
} // namespace mesh::cli
