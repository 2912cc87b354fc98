// Exact mesh arithmetic: codes of a cell in both 2× forms, the cell of a code, the faults of
// codes that no level has, and the texts of corners.
#include "jis_mesh.h"

#include <gtest/gtest.h>

#include <random>

namespace mesh::jis {
namespace {

// 37°12'25.52" N, 139°25'51.02" E: the position every tool's help works through.
constexpr std::int64_t kExampleLat = 37 * 360000 + 12 * 6000 + 2552;
// Angles count hundredths of an arcsecond, 360000 to a degree and 6000 to a minute, so 51.02″ is
// 5102. The longitude keeps its full 139°; cellOfHundredths takes off 100°, and 14195102 / 1125
// gives column 12617, as 13394552 / 750 gives row 17859.
constexpr std::int64_t kExampleLon = 139 * 360000 + 25 * 6000 + 5102;

TEST(JisMesh, ExampleCodesInBothTwofoldForms)
{
    const QuarterCell q = cellOfHundredths(kExampleLat, kExampleLon);
    ASSERT_TRUE(inArea(q));
    // A first-level, second-level and standard cell is 320, 40 and 4 quarter cells wide and high:
    // row 17859 = 55·320 + 6·40 + 4·4 + 3 and column 12617 = 39·320 + 3·40 + 4·4 + 1.
    const Digits d = digitsOf(q);
    EXPECT_EQ((std::array{d.ido1, d.ido2, d.ido3, d.ido4}), (std::array{55, 6, 4, 3}));
    EXPECT_EQ((std::array{d.kei1, d.kei2, d.kei3, d.kei4}), (std::array{39, 3, 4, 1}));
    // The third-level pair 4, 4 is below 5 on both axes, so the 5× digit is 1; halved it gives 2,
    // 2 and then the closing 5 of the 2× code. Quarter row 3 and column 1 fall in the north-west
    // half cell (3) and its north-east quarter (4), hence the ending 34.
    const std::array<std::string, 6> window = {"553963", "5539631", "553963225", "55396344", "553963443", "5539634434"};
    EXPECT_EQ(codesOf(q, TwofoldForm::RowColumn), window);
    std::array<std::string, 6> even = window;
    even[2] = "553963445"; // rows 4–5 and columns 4–5 of the third level
    EXPECT_EQ(codesOf(q, TwofoldForm::EvenDigits), even);
}

TEST(JisMesh, SubCellNumbersRunSouthWestSouthEastNorthWestNorthEast)
{
    // The south-west quarter cell of the standard cell 53394500 and its 16 neighbours inside it.
    const QuarterCell base = readCode("53394500", TwofoldForm::RowColumn).southWest;
    // A digit is 1 + 2·north + east, taken for the half cell and then for the quarter inside it.
    // Row 2, column 1 is in the north-west half (3) and there in the south-east quarter (2), so
    // the table holds 32.
    const char* const expected[4][4] = {
        // by row from the south, column from the west: half digit then quarter digit
        {"11", "12", "21", "22"},
        {"13", "14", "23", "24"},
        {"31", "32", "41", "42"},
        {"33", "34", "43", "44"},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << r << "," << c);
            const auto codes = codesOf({base.row + r, base.column + c}, TwofoldForm::RowColumn);
            EXPECT_EQ(codes[5], std::string("53394500") + expected[r][c]);
        }
    }
    // 5× digits: third-level rows and columns 0–4 are the southern and western halves.
    struct Five { int row, column; char digit; };
    // The pairs 4, 4 and 4, 5 stand on both sides of the split between columns, where an error of
    // one would show; 9, 9 is the far corner of the second-level cell.
    const Five fives[] = {{0, 0, '1'}, {0, 5, '2'}, {5, 0, '3'}, {9, 9, '4'}, {4, 4, '1'}, {4, 5, '2'}};
    const QuarterCell second = readCode("533945", TwofoldForm::RowColumn).southWest;
    for (const Five& f : fives) {
        // Third-level steps become quarter cells by the factor 4; row 9 gives 36, still under the
        // 40 rows of the second-level cell.
        const auto codes = codesOf({second.row + f.row * 4, second.column + f.column * 4}, TwofoldForm::RowColumn);
        EXPECT_EQ(codes[1], std::string("533945") + f.digit) << f.row << "," << f.column;
    }
}

TEST(JisMesh, ReadsEveryLevel)
{
    struct Case {
        const char* code;
        // Changes the reading of a 2× code: in 533945245 RowColumn doubles 2 and 4 to third-level
        // row 4, column 8, while EvenDigits takes them as row 2, column 4, which moves the south
        // edge from 35°42′ to 35°41′.
        TwofoldForm form;
        Level level;
        const char* southWest; // latitude, longitude
        const char* northEast;
    };
    const Case cases[] = {
        {"5339", TwofoldForm::RowColumn, Level::First, "35°20'00.00\" 139°00'00.00\"", "36°00'00.00\" 140°00'00.00\""},
        {"533945", TwofoldForm::RowColumn, Level::Second, "35°40'00.00\" 139°37'30.00\"",
         "35°45'00.00\" 139°45'00.00\""},
        {"5339454", TwofoldForm::RowColumn, Level::Fivefold, "35°42'30.00\" 139°41'15.00\"",
         "35°45'00.00\" 139°45'00.00\""},
        {"533945245", TwofoldForm::RowColumn, Level::Twofold, "35°42'00.00\" 139°43'30.00\"",
         "35°43'00.00\" 139°45'00.00\""},
        {"533945245", TwofoldForm::EvenDigits, Level::Twofold, "35°41'00.00\" 139°40'30.00\"",
         "35°42'00.00\" 139°42'00.00\""},
        {"53394599", TwofoldForm::RowColumn, Level::Standard, "35°44'30.00\" 139°44'15.00\"",
         "35°45'00.00\" 139°45'00.00\""},
        {"533945994", TwofoldForm::EvenDigits, Level::Half, "35°44'45.00\" 139°44'37.50\"",
         "35°45'00.00\" 139°45'00.00\""},
        {"5339459941", TwofoldForm::RowColumn, Level::Quarter, "35°44'45.00\" 139°44'37.50\"",
         "35°44'52.50\" 139°44'48.75\""},
        {"5339459941.11N", TwofoldForm::RowColumn, Level::Quarter, "35°44'45.00\" 139°44'37.50\"",
         "35°44'52.50\" 139°44'48.75\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeCell cell = readCode(c.code, c.form);
        ASSERT_EQ(cell.fault, CodeFault::None);
        EXPECT_EQ(cell.level, c.level);
        const QuarterCell sw = cell.southWest;
        // The far corner is the south-west corner of the diagonal neighbour. For 533945 it lies 40
        // rows of 7.5″, or 5′, to the north and 40 columns of 11.25″, or 7′30″, to the east.
        const QuarterCell ne{sw.row + levelRows(c.level), sw.column + levelColumns(c.level)};
        EXPECT_EQ(dmsText(latitudeMas(sw.row), 2) + " " + dmsText(longitudeMas(sw.column), 3), c.southWest);
        EXPECT_EQ(dmsText(latitudeMas(ne.row), 2) + " " + dmsText(longitudeMas(ne.column), 3), c.northEast);
    }
}

TEST(JisMesh, ReadsTheExtension)
{
    // The flag is needed beside the number because 0 is a real elevation code: .00N reports true
    // and 0, while a bare point reports false and 0. N sets tokyo with or without an elevation
    // code.
    struct Case { const char* code; bool hasElevation; std::int64_t elevation; bool tokyo; };
    const Case cases[] = {
        {"55396344", false, 0, false},   {"55396344.11", true, 11, false}, {"55396344.11N", true, 11, true},
        {"55396344N", false, 0, true},   {"55396344.", false, 0, false},   {"55396344.-1", true, -1, false},
        {"55396344.100", true, 100, false}, {"55396344.00N", true, 0, true}, {"553963.99", true, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeCell cell = readCode(c.code, TwofoldForm::RowColumn);
        ASSERT_EQ(cell.fault, CodeFault::None);
        EXPECT_EQ(cell.hasElevationCode, c.hasElevation);
        EXPECT_EQ(cell.elevationCode, c.elevation);
        EXPECT_EQ(cell.tokyo, c.tokyo);
    }
}

TEST(JisMesh, NamesWhatIsWrongWithACode)
{
    // A fault's place is a byte offset from zero; a length fault points just past the end, so 533
    // gives 3. The code is a string_view to keep the embedded zero byte of the last case: as a C
    // string it would end after 5339, which reads without a fault.
    struct Case { std::string_view code; TwofoldForm form; CodeFault fault; std::size_t at; };
    // x5339 reports NotDigits although five characters are no code length either. 0539 starts at 5
    // · 40′ = 3°20′, south of the area, and 5309 at 109°, west of it. RowColumn digits stop at 4,
    // since five pairs fill the ten rows. A ninth digit 5 ends a 2× code of nine digits, but in a
    // code of ten it is a HalfDigit fault.
    const Case cases[] = {
        {"", TwofoldForm::RowColumn, CodeFault::Empty, 0},
        {"x5339", TwofoldForm::RowColumn, CodeFault::NotDigits, 0},
        {"5339-45", TwofoldForm::RowColumn, CodeFault::NotDigits, 4},
        {"53394５", TwofoldForm::RowColumn, CodeFault::NotDigits, 5}, // a fullwidth digit
        {"533", TwofoldForm::RowColumn, CodeFault::Length, 3},
        {"53394", TwofoldForm::RowColumn, CodeFault::Length, 5},
        {"53394512345", TwofoldForm::RowColumn, CodeFault::Length, 11},
        {"0539", TwofoldForm::RowColumn, CodeFault::FirstLevel, 0},
        {"5309", TwofoldForm::RowColumn, CodeFault::FirstLevel, 2},
        {"533985", TwofoldForm::RowColumn, CodeFault::SecondLevel, 4},
        {"533959", TwofoldForm::RowColumn, CodeFault::SecondLevel, 5},
        {"5339450", TwofoldForm::RowColumn, CodeFault::FivefoldDigit, 6},
        {"5339455", TwofoldForm::RowColumn, CodeFault::FivefoldDigit, 6},
        {"533945505", TwofoldForm::RowColumn, CodeFault::TwofoldRowColumn, 6},
        {"533945085", TwofoldForm::RowColumn, CodeFault::TwofoldRowColumn, 7},
        {"533945105", TwofoldForm::EvenDigits, CodeFault::TwofoldOdd, 6},
        {"533945235", TwofoldForm::EvenDigits, CodeFault::TwofoldOdd, 7},
        {"533945000", TwofoldForm::RowColumn, CodeFault::NinthDigit, 8},
        {"533945006", TwofoldForm::EvenDigits, CodeFault::NinthDigit, 8},
        {"5339450050", TwofoldForm::RowColumn, CodeFault::HalfDigit, 8},
        {"5339450015", TwofoldForm::RowColumn, CodeFault::QuarterDigit, 9},
        {"5339450010", TwofoldForm::RowColumn, CodeFault::QuarterDigit, 9},
        {"55396344.1a", TwofoldForm::RowColumn, CodeFault::Extension, 10},
        {"55396344.11NN", TwofoldForm::RowColumn, CodeFault::Extension, 12},
        {"55396344.-", TwofoldForm::RowColumn, CodeFault::Extension, 10},
        {"55396344.1234567890", TwofoldForm::RowColumn, CodeFault::Extension, 18},
        // The window pads the code to two digits and writes "N" only after an elevation code.
        {"5339.1", TwofoldForm::RowColumn, CodeFault::Extension, 6},
        {"5339.N", TwofoldForm::RowColumn, CodeFault::Extension, 5},
        {"5339.011", TwofoldForm::RowColumn, CodeFault::Extension, 5},
        {"5339.-0", TwofoldForm::RowColumn, CodeFault::Extension, 6},
        {"5339.-05", TwofoldForm::RowColumn, CodeFault::Extension, 6},
        {std::string_view("5339\0", 5), TwofoldForm::RowColumn, CodeFault::NotDigits, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeCell cell = readCode(c.code, c.form);
        EXPECT_EQ(cell.fault, c.fault);
        EXPECT_EQ(cell.faultAt, c.at);
    }
}

TEST(JisMesh, EveryCodeOfACellReadsBackToTheCellsThatHoldIt)
{
    std::mt19937_64 random(20240611);
    // The distribution includes its upper bound, hence the - 1. One range serves both axes because
    // 6°40′ to 66°40′ and 110° to 200° both come to indexes 3200 up to 31999.
    std::uniform_int_distribution<std::int64_t> index(kFirstIndex, kEndIndex - 1);
    // Must keep the order of the six codes from codesOf, which start at the second level.
    const Level levels[6] = {Level::Second, Level::Fivefold, Level::Twofold, Level::Standard, Level::Half, Level::Quarter};
    for (int n = 0; n < 20000; ++n) {
        const QuarterCell q{index(random), index(random)};
        for (const TwofoldForm form : {TwofoldForm::RowColumn, TwofoldForm::EvenDigits}) {
            const auto codes = codesOf(q, form);
            for (int k = 0; k < 6; ++k) {
                const CodeCell cell = readCode(codes[k], form);
                ASSERT_EQ(cell.fault, CodeFault::None) << codes[k];
                ASSERT_EQ(cell.level, levels[k]) << codes[k];
                // The cell holds q, and its corner lies on the level's own grid.
                const std::int64_t size = levelRows(levels[k]);
                // The size counts rows but serves columns too, as these levels span equally many
                // on both axes. At the 2× level row 17859 has remainder 3, so the corner is row
                // 17856.
                ASSERT_EQ(cell.southWest.row, q.row - (q.row % size)) << codes[k];
                ASSERT_EQ(cell.southWest.column, q.column - (q.column % size)) << codes[k];
            }
        }
    }
}

TEST(JisMesh, AreaEndsAndHundredthsOnEdges)
{
    // 6°40′ N and 110° E open the area; 66°40′ N and 200° E close it.
    EXPECT_TRUE(inArea(cellOfHundredths(2400000, 110 * 360000)));
    // The start edges are missed by one hundredth on one axis at a time, so a wrong bound on one
    // cannot hide behind the other.
    EXPECT_FALSE(inArea(cellOfHundredths(2400000 - 1, 110 * 360000)));
    EXPECT_FALSE(inArea(cellOfHundredths(2400000, 110 * 360000 - 1)));
    EXPECT_TRUE(inArea(cellOfHundredths(24000000 - 1, 200 * 360000 - 1)));
    // The closing edges are already outside. The other coordinate is well inside, which leaves the
    // tested axis as the sole reason for the refusal.
    EXPECT_FALSE(inArea(cellOfHundredths(24000000, 150 * 360000)));
    EXPECT_FALSE(inArea(cellOfHundredths(36 * 360000, 200 * 360000)));
    // An edge belongs to the cell north and east of it; one hundredth less to the one before.
    EXPECT_EQ(cellOfHundredths(750, 100 * 360000 + 1125), (QuarterCell{1, 1}));
    EXPECT_EQ(cellOfHundredths(749, 100 * 360000 + 1124), (QuarterCell{0, 0}));
    // Negative pieces count downward, not toward zero.
    EXPECT_EQ(cellOfHundredths(-1, 100 * 360000 - 1), (QuarterCell{-1, -1}));
}

TEST(JisMesh, CornerTexts)
{
    // Angles here are milliarcseconds: row 16808 · 7500 is 126060″, or 35°01′. The width pads the
    // degrees of the dms text, so 6 becomes 06; the decimal text has no padding.
    struct Case { std::int64_t mas; int width; const char* dms; const char* decimal; };
    // Seconds have two decimals and gain a third when the thousandths are not zero, as for half a
    // column (5.625″). Decimal degrees are rounded to nine places, so 35.01666… ends in 7.
    const Case cases[] = {
        {0, 2, "00°00'00.00\"", "0.000000000"},
        {latitudeMas(16808), 2, "35°01'00.00\"", "35.016666667"},
        {latitudeMas(3201), 2, "06°40'07.50\"", "6.668750000"},
        {longitudeMas(1), 3, "100°00'11.25\"", "100.003125000"},
        {longitudeMas(12800) + units::kMasPerQuarterColumn / 2, 3, "140°00'05.625\"", "140.001562500"},
        {latitudeMas(17000) + units::kMasPerQuarterRow / 2, 2, "35°25'03.75\"", "35.417708333"},
        {179 * units::kMasPerDegree + 59 * 60000 + 59999, 3, "179°59'59.999\"", "179.999999722"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dms);
        EXPECT_EQ(dmsText(c.mas, c.width), c.dms);
        EXPECT_EQ(decimalText(c.mas), c.decimal);
    }
}

TEST(JisMesh, LevelNamesAreTheHelpWindows)
{
    EXPECT_EQ(levelName(Level::First), "第1次地域区画");
    EXPECT_EQ(levelName(Level::Second), "第2次地域区画");
    EXPECT_EQ(levelName(Level::Fivefold), "5倍地域メッシュ");
    EXPECT_EQ(levelName(Level::Twofold), "2倍地域メッシュ");
    // The standard level carries a second name, in ASCII parentheses after a space; the comparison
    // is exact down to these characters.
    EXPECT_EQ(levelName(Level::Standard), "基準地域メッシュ (第3次地域区画)");
    EXPECT_EQ(levelName(Level::Half), "1/2地域メッシュ");
    EXPECT_EQ(levelName(Level::Quarter), "1/4地域メッシュ");
}

} // namespace
} // namespace mesh::jis
