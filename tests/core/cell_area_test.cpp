// Cell areas against GeographicLib's own Planimeter tool (Debian geographiclib-tools) run on the
// cell's corners with rhumb-line edges on GRS80: the same figure to a millionth of a square
// kilometre, at every level and across the latitudes of the area.
#include "core/cell_area.h"
#include "core/mesh_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace mesh::grid;

// The area in square metres that `Planimeter -R` prints for the ring, or NaN without the tool.
double planimeter(const DegreeBounds& b)
{
    char path[] = "/tmp/cell_area_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return NAN;
    FILE* in = fdopen(fd, "w");
    std::fprintf(in, "%.17g %.17g\n%.17g %.17g\n%.17g %.17g\n%.17g %.17g\n", b.south, b.west, b.south, b.east, b.north,
                 b.east, b.north, b.west);
    std::fclose(in);
    const std::string command = "Planimeter -R -e 6378137 1/298.257222101 -p 10 < " + std::string(path) + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    double area = NAN;
    int points = 0;
    double perimeter = 0;
    if (out == nullptr || std::fscanf(out, "%d %lf %lf", &points, &perimeter, &area) != 3)
        area = NAN;
    if (out != nullptr)
        pclose(out);
    std::remove(path);
    return area;
}

TEST(CellArea, AgreesWithGeographicLibsPlanimeterOnRhumbLines)
{
    if (!haveCellArea())
        GTEST_SKIP() << "built without GeographicLib";
    if (std::isnan(planimeter(degreeBoundsOf(readCode("5339").cell))))
        GTEST_SKIP() << "no Planimeter (Debian geographiclib-tools)";
    for (const Level level : kLevels)
        for (const char* position : {"6.667,110.0001", "35.681236,139.767125", "45.5,141.9", "66.66,199.99"}) {
            const std::string p = position;
            const std::size_t comma = p.find(',');
            const Cell c = cellOfDecimal(p.substr(0, comma), p.substr(comma + 1), level).cell;
            SCOPED_TRACE(codeOf(c));
            const double want = planimeter(degreeBoundsOf(c)) / 1e6;
            EXPECT_NEAR(cellAreaSquareKilometres(c), want, 5e-7);
        }
    // A third-level cell near Tokyo is about 0.94 km × 1.13 km; cells of a level shrink northward.
    const double tokyo = cellAreaSquareKilometres(readCode("53394611").cell);
    EXPECT_GT(tokyo, 1.0);
    EXPECT_LT(tokyo, 1.1);
    EXPECT_GT(cellAreaSquareKilometres(readCode("3036").cell), cellAreaSquareKilometres(readCode("6441").cell));
    // The children's areas add up to the parent's.
    const Cell first = readCode("5339").cell;
    EXPECT_NEAR(cellsAreaSquareKilometres(childrenOf(first, Level::Standard)), cellAreaSquareKilometres(first), 1e-6);
}

} // namespace
