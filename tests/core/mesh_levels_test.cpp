// The mesh levels against a referee that follows the definition of the codes in rational
// arithmetic: positions, codes, bounds, relatives and covers.
#include "core/mesh_levels.h"

#include "counted_stop.h"
#include "exact_referee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace {

using mesh::exact::Decimal;
using mesh::exact::Int;
using mesh::exact::readDecimal;
using namespace mesh::grid;

using namespace mesh_referee;

TEST(MeshLevels, NamesDigitsAndNesting)
{
    // Both tables run in the order of kLevels, coarsest cell first, so the index ties a level to
    // its key and its code length. The lengths do not rise steadily: 2x has nine digits, the finer
    // level 3 has eight, and level 4 has nine again. A nine-digit code therefore needs its last
    // digit to tell 2x from level 4.
    const char* names[] = {"1", "2", "5x", "2x", "3", "4", "5", "6"};
    const int digits[] = {4, 6, 7, 9, 8, 9, 10, 11};
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        EXPECT_EQ(levelKey(kLevels[i]), names[i]);
        EXPECT_EQ(levelOfKey(names[i]), kLevels[i]);
        EXPECT_EQ(codeDigits(kLevels[i]), digits[i]);
    }
    // An unknown key, one in the wrong case and an empty one give an empty result rather than some
    // default level.
    EXPECT_FALSE(levelOfKey("7"));
    EXPECT_FALSE(levelOfKey("5X"));
    EXPECT_FALSE(levelOfKey(""));
    EXPECT_TRUE(nests(Level::Second, Level::Twofold));
    EXPECT_TRUE(nests(Level::Twofold, Level::Standard));
    // The 5× and 2× cells are both built from third-level cells, five and two to a side. Since 5
    // is no multiple of 2, a 2× cell can straddle the edge of a 5× cell, and neither contains the
    // other as a rule. The last check shows that nesting is strict: a level does not nest in
    // itself.
    EXPECT_FALSE(nests(Level::Fivefold, Level::Twofold));
    EXPECT_FALSE(nests(Level::Twofold, Level::Fivefold));
    EXPECT_FALSE(nests(Level::Standard, Level::Standard));
}

// Levels 1 and 6 (and the ones between) of decimal texts, against the referee: random positions
// with six decimals, and positions exactly on the lines of every level.
TEST(MeshLevels, DecimalPositionsAgreeWithTheReferee)
{
    // The fixed seed draws the same points on every run, so a failure can be repeated.
    std::mt19937_64 rng(12);
    std::vector<std::pair<std::string, std::string>> points = {
        {"35.681236", "139.767125"},
        {"35.666666666666666666667", "139.5"}, // just above the line 35°40′: north of it
        {"35.6666666666666666666", "139.5"},   // just below it
        {"36", "140"},                         // a first-level corner: the cell to the north-east
        {"6.66666666666666666667", "110"},     // the south-west corner of the coded area, just inside
        {"35.678125", "139.7671875"},          // on 1/8 lines: 35°40′41.25″, 139°46′01.875″
        {"1e1", "1.4e2"},
        {"+35.5", "139.75000"},
    };
    // Writes millionths of a degree as a decimal text without passing through a double. The
    // fraction is padded to six digits, because 35000007 must become 35.000007 and not 35.7.
    const auto text = [](std::int64_t micro) {
        const std::string f = std::to_string(micro % 1000000);
        return std::to_string(micro / 1000000) + "." + std::string(6 - f.size(), '0') + f;
    };
    for (int i = 0; i < 300; ++i) {
        // The draws stay inside the coded area, which runs from 20/3° up to but not including
        // 200/3° north and from 110° up to but not including 200° east: latitudes here end at
        // 66.659999 and longitudes at 199.989999. Each point can therefore be expected to have a
        // cell.
        const auto lat = 6670000 + static_cast<std::int64_t>(rng() % 59990000);
        const auto lon = 110000000 + static_cast<std::int64_t>(rng() % 89990000);
        points.push_back({text(lat), text(lon)});
        // On 1/8 lines: row / 960 has finite decimals when row is a multiple of 3 (k / 320 =
        // k × 0.003125), and every column / 640 = column × 0.0015625 has.
        const std::int64_t k = 6400 / 3 + 1 + static_cast<std::int64_t>(rng() % 19199);
        // The column is counted from 0° here, 640 to a degree, so 70400 is 110° and the highest
        // draw, 127999, lies just short of 200°. The matching row is 3k, which runs from 6402 to
        // 63996 and so stays between the area's edge rows 6400 and 64000.
        const std::int64_t column = 64000 + 6400 + static_cast<std::int64_t>(rng() % 57600);
        points.push_back({Decimal{Int(k * 3125), -6}.text(), Decimal{Int(column * 15625), -7}.text()});
    }
    for (const auto& [lat, lon] : points) {
        SCOPED_TRACE(lat + " " + lon);
        for (const Level level : kLevels) {
            const CellResult r = cellOfDecimal(lat, lon, level);
            ASSERT_EQ(r.fault, Fault::None);
            // The referee gets the same texts as the code under test, so neither side sees a
            // rounded position.
            const std::string want = refereeCodeAt(fromText(lat.c_str()), fromText(lon.c_str()), level);
            EXPECT_EQ(codeOf(r.cell), want) << levelKey(level);
        }
    }
}

// A double is a binary fraction, and many grid lines, such as 20/3°, have no double of their own.
// The cell must follow from the exact value the double holds, not from the decimal it was written
// as or the line it was meant to hit. The referee compares on that exact value too.
TEST(MeshLevels, DoublesAreCodedOnTheirExactValue)
{
    std::mt19937_64 rng(6);
    std::vector<std::pair<double, double>> points = {
        {35.681236, 139.767125},
        {36.0, 140.0},
        {35.678125, 139.7671875},          // exact doubles on 1/8 lines
        {std::nextafter(36.0, 0.0), 140.0}, // the largest double below 36: the cell south of the line
        {6.666666666666667, 110.0},         // the double above 20/3: inside the area
    };
    for (int i = 0; i < 300; ++i) {
        // The standard fixes the numbers mt19937_64 yields but not how uniform_real_distribution
        // maps them, so these points may differ between standard libraries, unlike those drawn
        // with a remainder.
        std::uniform_real_distribution<double> lat(6.67, 66.66), lon(110.0, 199.99);
        points.push_back({lat(rng), lon(rng)});
        // Doubles next to a 1/8 line, on both sides.
        const double line = static_cast<double>(6400 + rng() % 57600) / 960.0;
        // The two neighbours of the rounded line are one step of the double apart from it on
        // either side, the closest a double can come to the line without being that value. A
        // tolerance or a rounded product in the conversion would put one of them in the wrong row.
        points.push_back({std::nextafter(line, 0.0), lon(rng)});
        points.push_back({std::nextafter(line, 100.0), lon(rng)});
    }
    for (const auto& [lat, lon] : points) {
        // Hexadecimal floating point prints the double exactly, so a failing point can be copied
        // back without loss.
        SCOPED_TRACE(::testing::Message() << std::hexfloat << lat << " " << lon);
        // This referee call is told only the number of digits. Four, eight and eleven each belong
        // to one level, while nine would fit both the 2× level and level 4.
        for (const Level level : {Level::First, Level::Standard, Level::Eighth}) {
            const CellResult r = cellOfDegrees(lat, lon, level);
            ASSERT_EQ(r.fault, Fault::None);
            EXPECT_EQ(codeOf(r.cell), refereeCode(fromDouble(lat), fromDouble(lon), codeDigits(level)));
        }
    }
}

TEST(MeshLevels, PositionsWithoutACode)
{
    struct Case {
        const char* lat;
        const char* lon;
        Fault fault;
    };
    // The table separates texts that are no number from numbers that lie outside the area. "35."
    // and ".5e2", which is 50, are well formed; "1e400" is read and found outside, while the
    // exponent of "1e99999" is refused as syntax. The west edge 110° belongs to the area and the
    // east edge 200° does not. The longitude with twenty nines would round to 110 as a double, so
    // it is outside only if it is kept exact.
    const Case cases[] = {
        {"6.666666", "139", Fault::OutsideArea}, // below 6°40′
        {"66.666666666666666666666666667", "139", Fault::OutsideArea},
        {"35", "109.99999999999999999999", Fault::OutsideArea},
        {"35", "200", Fault::OutsideArea},
        {"-35", "139", Fault::OutsideArea},
        {"35", "-0", Fault::OutsideArea},
        {"35", "1e400", Fault::OutsideArea},
        {"", "139", Fault::NumberSyntax},
        {"35,5", "139", Fault::NumberSyntax},
        {"35.5N", "139", Fault::NumberSyntax},
        {" 35.5", "139", Fault::NumberSyntax},
        {"35.", "139", Fault::None},
        {".5e2", "139", Fault::None},
        {"35", "1.39e", Fault::NumberSyntax},
        {"35", "1e99999", Fault::NumberSyntax},
        {"nan", "139", Fault::NumberSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        EXPECT_EQ(cellOfDecimal(c.lat, c.lon, Level::Eighth).fault, c.fault);
    }
    // NaN and infinity count as no number, while a finite value, however large, is a position
    // outside the area.
    EXPECT_EQ(cellOfDegrees(std::nan(""), 139.0, Level::First).fault, Fault::NumberSyntax);
    EXPECT_EQ(cellOfDegrees(35.0, INFINITY, Level::First).fault, Fault::NumberSyntax);
    EXPECT_EQ(cellOfDegrees(-35.0, 139.0, Level::First).fault, Fault::OutsideArea);
    EXPECT_EQ(cellOfDegrees(35.0, 1e300, Level::First).fault, Fault::OutsideArea);
    // The sum rounds to the double just above 200/3, so it lies past the north edge.
    EXPECT_EQ(cellOfDegrees(66.0 + 2.0 / 3.0, 139.0, Level::First).fault, Fault::OutsideArea);
}

// A latitude of ±90° is a place (with no cell); a hair beyond it is none, however it is written.
TEST(MeshLevels, LatitudesEndAtThePoles)
{
    const struct {
        const char* degrees;
        bool latitude;
    } cases[] = {
        {"90", true},           {"-90", true},         {"0", true},          {"89.999999999999999999999999", true},
        {"90.0000000000000000000001", false}, {"-90.0000000000000000000001", false}, {"1e4", false},
        {"-1e300", false},      {"1e-300", true},   {"9e1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const std::optional<Decimal> degrees = readDecimal(c.degrees);
        ASSERT_TRUE(degrees);
        EXPECT_EQ(isLatitude(*degrees), c.latitude);
        // The angle reader is held to the same answer only for the texts it accepts. Which
        // spellings it takes is not this test's concern.
        const mesh::position::AngleRead angle = mesh::position::readAngle(std::string_view(c.degrees));
        if (angle.fault.fault == Fault::None) {
            EXPECT_EQ(isLatitude(angle.angle), c.latitude);
        }
    }
    // Degrees, minutes and seconds must be summed exactly as well: a thousandth of a second past
    // 90° is already no latitude.
    EXPECT_TRUE(isLatitude(mesh::position::readAngle(std::string_view("-90°0'0\"")).angle));
    EXPECT_FALSE(isLatitude(mesh::position::readAngle(std::string_view("90°0'0.001\"")).angle));
    EXPECT_TRUE(isLatitude(90.0));
    EXPECT_TRUE(isLatitude(-90.0));
    // The overload for doubles has the same closed range, so the very next double above 90 is out,
    // and NaN is out although it compares neither above nor below anything.
    EXPECT_FALSE(isLatitude(std::nextafter(90.0, 91.0)));
    EXPECT_FALSE(isLatitude(std::nan("")));
    EXPECT_FALSE(isLatitude(-INFINITY));
}

TEST(MeshLevels, CodesReadBackToTheirCell)
{
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i) {
        const Level level = kLevels[rng() % kLevels.size()];
        const std::int64_t span = eighthsPerCell(level);
        // Rows and columns of 1/8 cells both run from 6400 to 63999 inside the area, and dividing
        // by the span gives the index at the drawn level. For level 1 the span is 640, so the
        // indices run from 10 to 99, which are the two-digit halves of its codes.
        const Cell c{level, (6400 + static_cast<std::int64_t>(rng() % 57600)) / span,
                     (6400 + static_cast<std::int64_t>(rng() % 57600)) / span};
        const std::string code = codeOf(c);
        ASSERT_EQ(code.size(), static_cast<std::size_t>(codeDigits(level)));
        const CodeResult r = readCode(code);
        ASSERT_EQ(r.fault, Fault::None) << code;
        EXPECT_EQ(r.cell, c) << code;
    }
    struct Bad {
        const char* code;
        std::size_t at;
    };
    // The position is that of the first character at fault, counted from 0, and for a code of the
    // wrong length it is the length itself: "533" gives 3 and "533935461112" gives 12. In "533985"
    // the fifth digit is 8, but second-level digits end at 7. Nine digits ending in 5 are read as
    // a 2× code, whose two digits before the 5 must be even, so "533935135" fails at 6 and
    // "533935415" at 7.
    const Bad bad[] = {
        {"", 0},          {"533", 3},          {"53393", 5},        {"533935x", 6},      {"0539", 0},
        {"5309", 2},      {"533985", 4},       {"533958", 5},       {"5339355", 6},      {"533935135", 6},
        {"533935415", 7}, {"533935460", 8},    {"5339354605", 8},   {"53393546150", 9},  {"53393546115", 10},
        {"533935461112", 12}, {"5339354611.1", 12}, {"5339354611.N", 11},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.code);
        const CodeResult r = readCode(b.code);
        EXPECT_NE(r.fault, Fault::None);
        EXPECT_EQ(r.faultAt, b.at);
    }
    // The 2× code is the even third-level digits of its south-west corner and 5.
    const CodeResult twofold = readCode("533935465");
    ASSERT_EQ(twofold.fault, Fault::None);
    EXPECT_EQ(twofold.cell.level, Level::Twofold);
    // The third-level digits 5 and 7 each go down to the even number below, 4 and 6, and the
    // closing 5 marks the 2× level: 533935, 46, 5.
    EXPECT_EQ(codeOf(parentOf(readCode("53393557").cell, Level::Twofold).cell), "533935465");
}

// Every level's code of one 1/8 cell built at once is the code of that level's cell: at the
// corners of a first-level cell, where every digit is at its lowest or highest, and anywhere.
TEST(MeshLevels, LevelCodesOfAnEighthCell)
{
    struct Case {
        const char* eighth;
        // The form changes only the 2× code. For third-level digits 9 and 9, EvenDigits writes the
        // even digits 8 and 8, giving 533977885, while RowColumn writes the halves 4 and 4, giving
        // 533977445.
        TwofoldForm form;
        std::array<const char*, 8> codes; // kLevels' order
    };
    const Case cases[] = {
        {"53390000111", TwofoldForm::EvenDigits,
         {"5339", "533900", "5339001", "533900005", "53390000", "533900001", "5339000011", "53390000111"}},
        {"53397799444", TwofoldForm::EvenDigits,
         {"5339", "533977", "5339774", "533977885", "53397799", "533977994", "5339779944", "53397799444"}},
        {"53397799444", TwofoldForm::RowColumn,
         {"5339", "533977", "5339774", "533977445", "53397799", "533977994", "5339779944", "53397799444"}},
        {"53394611234", TwofoldForm::EvenDigits,
         {"5339", "533946", "5339461", "533946005", "53394611", "533946112", "5339461123", "53394611234"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eighth);
        const CodeResult read = readCode(c.eighth);
        ASSERT_EQ(read.fault, Fault::None);
        const LevelCodes codes(read.cell, c.form);
        for (std::size_t i = 0; i < kLevels.size(); ++i)
            EXPECT_EQ(codes.of(kLevels[i]), c.codes[i]);
    }
    std::mt19937_64 rng(11);
    for (int i = 0; i < 5000; ++i) {
        const Cell eighth{Level::Eighth, 6400 + static_cast<std::int64_t>(rng() % 57600),
                          6400 + static_cast<std::int64_t>(rng() % 57600)};
        for (const TwofoldForm form : {TwofoldForm::EvenDigits, TwofoldForm::RowColumn}) {
            const LevelCodes codes(eighth, form);
            // The expected side goes to each level through parentOf and codeOf one at a time, so
            // codes built together cannot drift from codes built singly. ASSERT ends the test at
            // the first mismatch instead of reporting thousands.
            for (const Level level : kLevels)
                ASSERT_EQ(codes.of(level), codeOf(parentOf(eighth, level).cell, form))
                    << eighth.row << " " << eighth.column << " " << levelKey(level);
        }
    }
}

TEST(MeshLevels, BoundsAreExactAndTheDoublesNearest)
{
    // 53393599 11 1: the 1/8 cell at the south-west of 5339359911.
    const Cell c = readCode("53393599111").cell;
    const Bounds b = boundsOf(c);
    // 35°20′ + 3 × 5′ + 9 × 30″ = 35°39′30″ = 128370000 mas;
    // 139° + 5 × 7′30″ + 9 × 45″ = 139°44′15″ = 503055000 mas.
    EXPECT_EQ(b.south, 128370000);
    // A 1/8 cell is 3600000 / 960 = 3750 mas high and 3600000 / 640 = 5625 mas wide. Both are
    // whole numbers, so the edges of the finest cells, and of the larger cells made of them, are
    // exact integers.
    EXPECT_EQ(b.north, 128370000 + 3750);
    EXPECT_EQ(b.west, 503055000);
    EXPECT_EQ(b.east, 503055000 + 5625);
    const DegreeBounds d = degreeBoundsOf(c);
    for (const auto& [mas, value] : {std::pair{b.south, d.south}, {b.west, d.west}, {b.north, d.north}, {b.east, d.east}}) {
        // The double is the nearest: the exact value lies within half an ulp of it.
        const Q exactDegrees = q(mas, 3600000);
        const Q gap = fromDouble(value) - exactDegrees;
        // The step is taken upwards from the value. Comparing squares in the next check does away
        // with the sign of the gap, so one comparison covers rounding in both directions.
        const Q halfUlp = (fromDouble(std::nextafter(value, 1000.0)) - fromDouble(value)) * q(1, 2);
        EXPECT_LE(cmp(gap * gap, halfUlp * halfUlp), 0) << mas;
    }
    const Point centre = centreOf(c);
    // The numerators, half a mas included, are exact doubles. Only the division rounds, so the
    // centre can be compared for equality.
    EXPECT_EQ(centre.latitude, (128370000.0 + 1875.0) / 3600000.0);
    EXPECT_EQ(centre.longitude, (503055000.0 + 2812.5) / 3600000.0);
}

TEST(MeshLevels, ParentsAndChildren)
{
    const Cell eighth = readCode("53394611234").cell;
    const struct {
        Level level;
        const char* code;
    } parents[] = {{Level::Quarter, "5339461123"}, {Level::Half, "533946112"}, {Level::Standard, "53394611"},
                   {Level::Twofold, "533946005"},   {Level::Fivefold, "5339461"},  {Level::Second, "533946"},
                   {Level::First, "5339"},          {Level::Eighth, "53394611234"}};
    for (const auto& p : parents) {
        const CellResult r = parentOf(eighth, p.level);
        ASSERT_EQ(r.fault, Fault::None) << levelKey(p.level);
        EXPECT_EQ(codeOf(r.cell), p.code);
    }
    // A 5× cell has no single 2× parent, and a level 1 cell has none at level 2, since a parent
    // cannot be finer than its child. Both are reported as a fault instead of being answered with
    // some nearby cell.
    EXPECT_EQ(parentOf(readCode("5339461").cell, Level::Twofold).fault, Fault::LevelMismatch);
    EXPECT_EQ(parentOf(readCode("5339").cell, Level::Second).fault, Fault::LevelMismatch);

    // Children in code order: the four quadrants, the 25 third-level cells of a 5× cell.
    std::vector<std::string> codes;
    for (const Cell& c : childrenOf(readCode("5339461123").cell, Level::Eighth))
        codes.push_back(codeOf(c));
    EXPECT_EQ(codes, (std::vector<std::string>{"53394611231", "53394611232", "53394611233", "53394611234"}));
    for (const Level parent : kLevels)
        for (const Level child : kLevels) {
            // Every pair of levels is tried on ancestors of the same 1/8 cell. For a pair that
            // does not nest, equal levels included, childrenOf must give an empty list.
            const Cell p = parentOf(eighth, parent).cell;
            const std::vector<Cell> kids = childrenOf(p, child);
            if (!nests(parent, child)) {
                EXPECT_TRUE(kids.empty());
                continue;
            }
            // The ratio is the number of children along one side. From level 2 to level 3 it is 80
            // / 8 = 10, so 100 children are expected.
            const std::int64_t ratio = eighthsPerCell(parent) / eighthsPerCell(child);
            ASSERT_EQ(kids.size(), static_cast<std::size_t>(ratio * ratio));
            std::vector<std::string> texts;
            for (const Cell& k : kids) {
                EXPECT_EQ(parentOf(k, parent).cell, p);
                texts.push_back(codeOf(k));
            }
            // Sorted order and the count of distinct codes together prove that the codes rise
            // strictly, without duplicates. Code order is not plain row order: under 5339, the
            // code after 53390009 is 53390010, in the same second-level cell, and not 53390100,
            // its neighbour to the east.
            EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
            EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());
        }
}

// The cells around one, found by the referee at the points one cell size away from its centre.
TEST(MeshLevels, NeighboursAcrossAFirstLevelCorner)
{
    const auto refereeNeighbours = [](const Cell& c) {
        const Bounds b = boundsOf(c);
        // The centre is half the sum of two edges given in mas, hence the divisor 7200000 instead
        // of 3600000.
        const Q lat = q(b.south + b.north, 7200000);
        const Q lon = q(b.west + b.east, 7200000);
        const Q h = q(b.north - b.south, 3600000);
        const Q w = q(b.east - b.west, 3600000);
        std::vector<std::string> out;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const Q y = lat + q(dr) * h;
                const Q x = lon + q(dc) * w;
                // The cell itself is skipped, and so are points outside the area. The south and
                // west edges are inside and the north and east edges outside, so a corner cell of
                // the area such as 9999 keeps three neighbours.
                if ((dr == 0 && dc == 0) || cmp(y, q(20, 3)) < 0 || cmp(y, q(200, 3)) >= 0 || cmp(x, q(110)) < 0 ||
                    cmp(x, q(200)) >= 0)
                    continue;
                out.push_back(refereeCodeAt(y, x, c.level));
            }
        std::sort(out.begin(), out.end());
        return out;
    };
    // The south-west corner cells of first-level cell 5339 and the north-east one of 5238, the
    // corner cells of the coded area.
    for (const char* code : {"53390000", "53390000111", "52387799444", "5339", "533900", "533900005",
                             "1010000011", "9999", "99997799444", "10990090"}) {
        SCOPED_TRACE(code);
        const Cell c = readCode(code).cell;
        std::vector<std::string> got;
        for (const Cell& n : neighboursOf(c))
            got.push_back(codeOf(n));
        // The referee's list is sorted and the other is compared as it came, so neighboursOf is
        // also held to code order.
        EXPECT_EQ(got, refereeNeighbours(c));
    }
    std::vector<std::string> corner;
    for (const Cell& n : neighboursOf(readCode("53390000").cell))
        corner.push_back(codeOf(n));
    // These codes are written by hand, as a check that does not lean on the referee. Going south
    // from 53390000 changes the first-level row from 53 to 52 and wraps the second- and
    // third-level rows to 7 and 9, which gives 52397090.
    EXPECT_EQ(corner, (std::vector<std::string>{"52387799", "52397090", "52397091", "53380709", "53380719",
                                                "53390001", "53390010", "53390011"}));
}

// Builds a cover by brute force: each candidate cell between the two corners, both included, is
// clipped against every polygon in rational arithmetic. The caller must choose corners that
// enclose all the polygons, since a cell outside them is never looked at.
std::vector<std::string> refereeCover(const std::vector<Polygon>& polygons, Level level, const Cell& sw, const Cell& ne)
{
    std::vector<std::string> out;
    for (std::int64_t r = sw.row; r <= ne.row; ++r)
        for (std::int64_t c = sw.column; c <= ne.column; ++c) {
            const Cell cell{level, r, c};
            const Bounds b = boundsOf(cell);
            const Q y0 = q(b.south, 3600000), y1 = q(b.north, 3600000), x0 = q(b.west, 3600000),
                    x1 = q(b.east, 3600000);
            Q area = q(0);
            for (const Polygon& p : polygons)
                for (std::size_t k = 0; k < p.size(); ++k) {
                    std::vector<std::pair<Q, Q>> ring;
                    for (const DecimalPoint& pt : p[k])
                        ring.push_back({fromText(pt.longitude.text().c_str()), fromText(pt.latitude.text().c_str())});
                    const Q a = ringAreaInside(ring, x0, y0, x1, y1);
                    // Ring 0 of a polygon is its outline and adds area, and the later rings are
                    // holes and take it away.
                    area = k == 0 ? area + a : area - a;
                }
            // A cell belongs to the cover only if it shares area with the polygons, so touching
            // along an edge or at a corner is not enough. The signs of numerator and denominator
            // are multiplied so that the result holds whichever of them carries the sign.
            if (area.n.sign() * area.d.sign() > 0)
                out.push_back(codeOf(cell));
        }
    std::sort(out.begin(), out.end());
    return out;
}

// Points are given longitude first, the reverse of the order coverBox takes. Each text must be one
// that readDecimal accepts, because the result is dereferenced unchecked.
Ring ring(std::initializer_list<std::pair<const char*, const char*>> lonLat)
{
    Ring r;
    for (const auto& [lon, lat] : lonLat)
        r.push_back({*readDecimal(lon), *readDecimal(lat)});
    return r;
}

// Keeps the order of the cells as the cover gives them, so comparing with a sorted list tests the
// order too.
std::vector<std::string> codesOf(const Cover& c)
{
    std::vector<std::string> out;
    for (const Cell& cell : c.cells())
        out.push_back(codeOf(cell));
    return out;
}

TEST(MeshLevels, CoverOfABox)
{
    struct Case {
        const char *s, *w, *n, *e;
        Level level;
    };
    // Edges on grid lines (35.5 = 4260/120, 139.75 = 139 + 60/80), edges inside cells, a box
    // thinner than a cell, one across a first-level corner, and boxes that cover nothing.
    const Case cases[] = {
        {"35.5", "139.75", "35.55", "139.8", Level::Standard},
        {"35.50001", "139.7501", "35.5499", "139.79", Level::Standard},
        {"35.66", "139.99", "35.67", "140.01", Level::Eighth},
        {"35.6666666", "139.9999", "35.6666667", "140.0001", Level::Eighth},
        {"35.6", "139.6", "35.6", "139.7", Level::Standard},
        {"35.7", "139.6", "35.6", "139.7", Level::Standard},
        {"35", "139", "36", "141", Level::First},
        {"6", "105", "7", "111", Level::Second},
        {"35.5", "139.75", "35.55", "139.8", Level::Fivefold},
        {"35.5", "139.75", "35.55", "139.8", Level::Twofold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s) + "," + c.w + "," + c.n + "," + c.e + " level " + std::string(levelKey(c.level)));
        const CoverResult got = coverBox(c.s, c.w, c.n, c.e, c.level, 1000000);
        ASSERT_EQ(got.fault, Fault::None);
        // The same box as a polygon must give the same cover. Its ring does not repeat the first
        // point at the end, while the U-shaped one below does, so both ways of writing a ring are
        // exercised.
        const Polygon box{ring({{c.w, c.s}, {c.e, c.s}, {c.e, c.n}, {c.w, c.n}})};
        const CoverResult asPolygon = coverPolygons({box}, c.level, 1000000);
        const std::int64_t span = eighthsPerCell(c.level);
        // Candidates: one cell more on every side of the box, inside the area.
        const auto clampCell = [&](std::int64_t v) { return std::clamp<std::int64_t>(v, 6400 / span, 64000 / span - 1); };
        // These give the exact 1/8 row and column of an edge, with columns counted from 100° east.
        // For 35.5 the row is 34080, which is third-level row 34080 / 8 = 4260; for 139.75 the
        // column is 89440 − 64000 = 25440, or third-level column 3180.
        const auto lat = [](const char* t) { return readDecimal(t)->floorTimes(960); };
        const auto lon = [](const char* t) { return readDecimal(t)->floorTimes(640) - Int(64000); };
        const Cell sw{c.level, clampCell(*lat(c.s).toInt64() / span - 1), clampCell(*lon(c.w).toInt64() / span - 1)};
        const Cell ne{c.level, clampCell(*lat(c.n).toInt64() / span + 1), clampCell(*lon(c.e).toInt64() / span + 1)};
        // A box whose south edge is not below its north edge covers nothing. That is an empty
        // result without a fault, and the polygon form is not compared for it.
        const std::vector<std::string> want =
            cmp(fromText(c.s), fromText(c.n)) < 0 ? refereeCover({box}, c.level, sw, ne) : std::vector<std::string>{};
        EXPECT_EQ(codesOf(got.cover), want);
        EXPECT_EQ(got.cover.count, want.size());
        if (cmp(fromText(c.s), fromText(c.n)) < 0) {
            EXPECT_EQ(codesOf(asPolygon.cover), want);
        }
    }
    EXPECT_EQ(coverBox("35", "139", "36", "x", Level::First, 10).fault, Fault::NumberSyntax);
    const CoverResult many = coverBox("20", "122", "46", "154", Level::Standard, 1000);
    EXPECT_EQ(many.fault, Fault::TooManyCells);
    // The count is the full number of cells even though the cover is refused: 26° × 120 rows by
    // 32° × 80 columns. A caller can thus tell how far over the limit the request was.
    EXPECT_EQ(many.cover.count, 3120u * 2560u);
}

// A concave polygon (a U) with a square hole in one arm, edges along grid lines and across
// cells, against the referee at levels 3 and 6.
TEST(MeshLevels, CoverOfAConcavePolygonWithAHole)
{
    const Polygon u{
        ring({{"139.7", "35.6"}, {"139.75", "35.6"}, {"139.75", "35.65"}, {"139.7375", "35.65"},
              {"139.73", "35.61"}, {"139.7125", "35.61"}, {"139.7125", "35.65"}, {"139.7", "35.65"},
              {"139.7", "35.6"}}),
        ring({{"139.7025", "35.62"}, {"139.7025", "35.64"}, {"139.7101", "35.64"}, {"139.7101", "35.62"},
              {"139.7025", "35.62"}}),
    };
    // A second part touching the first only along the line 139.75.
    const Polygon side{ring({{"139.75", "35.6"}, {"139.7625", "35.6"}, {"139.7625", "35.605"}, {"139.75", "35.605"}})};
    for (const Level level : {Level::Standard, Level::Half, Level::Eighth}) {
        SCOPED_TRACE(levelKey(level));
        const CoverResult got = coverPolygons({u, side}, level, 1000000);
        ASSERT_EQ(got.fault, Fault::None);
        // The two corners lie about a hundredth of a degree beyond the polygons, so the referee
        // also looks at cells that must stay out.
        const Cell sw = cellOfDecimal("35.59", "139.69", level).cell;
        const Cell ne = cellOfDecimal("35.66", "139.77", level).cell;
        const std::vector<std::string> want = refereeCover({u, side}, level, sw, ne);
        EXPECT_EQ(codesOf(got.cover), want);
        EXPECT_EQ(got.cover.count, want.size());
    }
    // The cells that only touch the U: its arm ends at 139.7125 = 139°42′45″, a third-level line,
    // and the cell east of that line inside the notch is out.
    const std::vector<std::string> cells = codesOf(coverPolygons({u}, Level::Standard, 1000).cover);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), codeOf(cellOfDecimal("35.63", "139.72", Level::Standard).cell)), 0);
    EXPECT_EQ(coverPolygons({u}, Level::Eighth, 10).fault, Fault::TooManyCells);
}

// A cover asks its caller whether to go on while it works, so that a database server can cancel
// it: the first "stop" ends it with nothing kept, however far it got; a caller that never says
// stop gets the same cover as one that is never asked.
TEST(MeshLevels, CoverStopsWhenAsked)
{
    // Vertices with many exact digits make each step slow, which is why the cover must listen.
    const std::string digits(300, '7');
    const std::string lat = "35.6" + digits;
    const std::string lon = "139.76" + digits;
    const Polygon slow{
        ring({{"139.7", "35.6"}, {"139.75", lat.c_str()}, {lon.c_str(), "35.65"}, {"139.7", "35.65"}})};
    const CoverResult plain = coverPolygons({slow}, Level::Eighth, 10000000);
    ASSERT_EQ(plain.fault, Fault::None);
    // This one counts the questions without ever saying stop, and its total sets the stopping
    // points tried below.
    test::Asks never;
    const CoverResult listened = coverPolygons({slow}, Level::Eighth, 10000000, never.check());
    ASSERT_EQ(listened.fault, Fault::None);
    EXPECT_EQ(codesOf(listened.cover), codesOf(plain.cover));
    // Asked at every row of the sweep (0.05° is 48 rows of 1/960°), not only once at the start.
    EXPECT_GT(never.count, 48);
    // Stops are tried at the first question, the second, halfway and at the very last one. The
    // last matters because a cover that is almost finished must still be dropped once the caller
    // says stop.
    for (const int stopAt : {1, 2, never.count / 2, never.count}) {
        SCOPED_TRACE(stopAt);
        test::Asks asks{0, stopAt};
        const CoverResult stopped = coverPolygons({slow}, Level::Eighth, 10000000, asks.check());
        EXPECT_EQ(stopped.fault, Fault::Stopped);
        EXPECT_EQ(asks.count, stopAt); // nothing more once told
        EXPECT_TRUE(stopped.cover.rows.empty());
        EXPECT_EQ(stopped.cover.count, 0u);
    }
}

TEST(ExactDecimal, ArithmeticAgainstMachineIntegers)
{
    std::mt19937_64 rng(1);
    for (int i = 0; i < 2000; ++i) {
        // With a within ±10^9 and b within ±10^6, the product stays within 10^15, so the machine
        // integers used as the reference cannot overflow.
        const auto a = static_cast<std::int64_t>(rng() % 2000000001) - 1000000000;
        const auto b = static_cast<std::int64_t>(rng() % 2000001) - 1000000;
        EXPECT_EQ((Int(a) * Int(b)).toInt64(), a * b);
        EXPECT_EQ((Int(a) + Int(b)).toInt64(), a + b);
        EXPECT_EQ((Int(a) - Int(b)).toInt64(), a - b);
        if (b != 0) {
            // Division in C++ cuts towards zero, so the floor is one lower when there is a
            // remainder and the signs differ: −7 / 2 gives −3, while the floor is −4. The ceiling
            // is then checked through ceil(a / b) = −floor(−a / b).
            const std::int64_t fl = a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
            EXPECT_EQ(floorDiv(Int(a), Int(b)).toInt64(), fl) << a << "/" << b;
            EXPECT_EQ(ceilDiv(Int(a), Int(b)).toInt64(), -(floorDiv(Int(-a), Int(b)).toInt64().value()));
        }
        EXPECT_EQ(Int(a).text(), std::to_string(a));
    }
    // These values are past 64 bits, so machine integers cannot check them and the expected texts
    // are written out.
    EXPECT_EQ((Int::powerOfTen(30) * Int(-7)).text(), "-7000000000000000000000000000000");
    EXPECT_EQ(floorDiv(Int::powerOfTen(40) + Int(1), Int::powerOfTen(20)).text(), "100000000000000000000");
    EXPECT_EQ(Int(INT64_MIN).toInt64(), INT64_MIN);
    // A value one past the largest 64-bit integer gives an empty result instead of wrapping round.
    EXPECT_FALSE((Int(INT64_MAX) + Int(1)).toInt64());
    // The text is one fixed form for each value: no exponent, plus sign, closing zeros or bare
    // point, and no minus on zero.
    const struct {
        const char* in;
        const char* text;
    } texts[] = {{"35.6800", "35.68"}, {"-0.000125", "-0.000125"}, {"1.5e3", "1500"}, {"-0", "0"},
                 {"2E-2", "0.02"},     {"+7.", "7"},                {".5", "0.5"}};
    for (const auto& t : texts)
        EXPECT_EQ(readDecimal(t.in)->text(), t.text) << t.in;
    // A mantissa needs at least one digit, an exponent mark needs digits after it, and the whole
    // text must be used up, so a closing space is refused. The last entry is a digit outside
    // ASCII, which is no digit here.
    for (const char* bad : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "0x10", "1 ", "١"})
        EXPECT_FALSE(readDecimal(bad)) << bad;
}

} // namespace
