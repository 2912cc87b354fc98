// grid::cellTexts, cellAreaText and extensionMeaning: a cell's corners and centre written exactly
// in both notations, and the words of the windows' extension.
#include "core/cell_area.h"
#include "core/cell_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace mesh::grid {
namespace {

TEST(CellTexts, CornersAndCentreInBothNotations)
{
    struct Case {
        const char* code;
        CellTexts texts; // south-west, north-east, centre; latitude then longitude
    };
    const Case cases[] = {
        {"55396344",
         {{"37°12'00.00\"", "139°25'30.00\"", "37°12'30.00\"", "139°26'15.00\"", "37°12'15.00\"", "139°25'52.50\""},
          {"37.200000000", "139.425000000", "37.208333333", "139.437500000", "37.204166667", "139.431250000"}}},
        // 11.25" wide: the centre's seconds need three decimals.
        {"5339452543",
         {{"35°41'22.50\"", "139°41'37.50\"", "35°41'30.00\"", "139°41'48.75\"", "35°41'26.25\"", "139°41'43.125\""},
          {"35.689583333", "139.693750000", "35.691666667", "139.696875000", "35.690625000", "139.695312500"}}},
        // 5.625" wide: the centre lies 2.8125" east of the west edge, half a millisecond past
        // 139°46'15.937".
        {"53394611234",
         {{"35°40'41.25\"", "139°46'13.125\"", "35°40'45.00\"", "139°46'18.75\"", "35°40'43.125\"", "139°46'15.9375\""},
          {"35.678125000", "139.770312500", "35.679166667", "139.771875000", "35.678645833", "139.771093750"}}},
        {"5339",
         {{"35°20'00.00\"", "139°00'00.00\"", "36°00'00.00\"", "140°00'00.00\"", "35°40'00.00\"", "139°30'00.00\""},
          {"35.333333333", "139.000000000", "36.000000000", "140.000000000", "35.666666667", "139.500000000"}}},
        // The southern row: degrees widened to two digits; 6°40' is 6.6666…, rounded up.
        {"1030",
         {{"06°40'00.00\"", "130°00'00.00\"", "07°20'00.00\"", "131°00'00.00\"", "07°00'00.00\"", "130°30'00.00\""},
          {"6.666666667", "130.000000000", "7.333333333", "131.000000000", "7.000000000", "130.500000000"}}},
        // The north-east corner of the area: 66°40' N, 200° E.
        {"9999",
         {{"66°00'00.00\"", "199°00'00.00\"", "66°40'00.00\"", "200°00'00.00\"", "66°20'00.00\"", "199°30'00.00\""},
          {"66.000000000", "199.000000000", "66.666666667", "200.000000000", "66.333333333", "199.500000000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeResult r = readCode(c.code);
        ASSERT_EQ(r.fault, Fault::None);
        const CellTexts t = cellTexts(r.cell);
        EXPECT_EQ(t.dms, c.texts.dms);
        EXPECT_EQ(t.decimal, c.texts.decimal);
    }
}

// For random cells of every level: each DMS text reads back through the coordinate reader as
// exactly the corner or centre, and each decimal text is the nearest of nine decimals to it.
TEST(CellTexts, TextsAreTheExactBounds)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> eighth(kAreaBegin, kAreaEnd - 1);
    for (int n = 0; n < 4000; ++n) {
        const Level level = kLevels[static_cast<std::size_t>(n) % kLevels.size()];
        const std::int64_t span = eighthsPerCell(level);
        const Cell cell{level, eighth(random) / span, eighth(random) / span};
        SCOPED_TRACE(codeOf(cell));
        const Bounds b = boundsOf(cell);
        // Doubled milliseconds of arc, in the order of the texts.
        const std::int64_t twice[6] = {2 * b.south, 2 * b.west,        2 * b.north,
                                       2 * b.east,  b.south + b.north, b.west + b.east};
        const CellTexts t = cellTexts(cell);
        for (std::size_t k = 0; k < 6; ++k) {
            // twice / 2 ms = twice × 5 × 10^-4 seconds.
            const position::AngleRead read = position::readAngle(t.dms[k]);
            ASSERT_EQ(read.fault.fault, Fault::None) << t.dms[k];
            EXPECT_EQ(compare(read.angle.seconds, exact::Decimal{twice[k] * 5, -4}), 0) << t.dms[k];
            // |nano × 7200000 − twice × 10^9| < 3600000: within half a unit of the ninth decimal
            // (degrees = twice / 7200000; no value of a cell lies on a half).
            const std::string& d = t.decimal[k];
            ASSERT_EQ(d.size() - d.find('.'), 10u) << d;
            std::int64_t nano = 0;
            for (const char c : d)
                if (c != '.')
                    nano = nano * 10 + (c - '0');
            const std::int64_t off = nano * 7200000 - twice[k] * 1000000000;
            EXPECT_LT(off < 0 ? -off : off, 3600000) << d;
        }
    }
}

TEST(CellTexts, WhatAnExtensionMeans)
{
    struct Case {
        const char* code;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {"6841.12N", "elevation 1200 to 1299 m; Tokyo datum (N)", "標高 1200〜1299 m、日本測地系 (N)"},
        {"55396344.11N", "elevation 1100 to 1199 m; Tokyo datum (N)", "標高 1100〜1199 m、日本測地系 (N)"},
        // Hundreds of metres truncated toward zero: 00 holds -99 m to 99 m, -1 the hundred below.
        {"6841.00", "elevation -99 to 99 m", "標高 -99〜99 m"},
        {"6841.-1", "elevation -199 to -100 m", "標高 -199〜-100 m"},
        {"6841.-12", "elevation -1299 to -1200 m", "標高 -1299〜-1200 m"},
        // 99 is also what the windows write without an elevation.
        {"5339.99", "elevation 9900 to 9999 m or no elevation", "標高 9900〜9999 m または標高なし"},
        {"6841.99N", "elevation 9900 to 9999 m or no elevation; Tokyo datum (N)",
         "標高 9900〜9999 m または標高なし、日本測地系 (N)"},
        {"6841.100", "elevation 10000 to 10099 m", "標高 10000〜10099 m"},
        {"6841N", "Tokyo datum (N)", "日本測地系 (N)"},
        {"6841.", "", ""},
        {"6841", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const CodeResult r = readCode(c.code);
        ASSERT_EQ(r.fault, Fault::None);
        EXPECT_EQ(extensionMeaning(r.extension, Language::English), c.english);
        EXPECT_EQ(extensionMeaning(r.extension, Language::Japanese), c.japanese);
    }
}

TEST(CellTexts, AreaInSquareKilometresWithSixDecimals)
{
    const Cell first = readCode("1030").cell;
    const Cell eighth = readCode("53394611234").cell;
    if (!haveCellArea()) {
        EXPECT_EQ(cellAreaText(first), "nan");
        return;
    }
    EXPECT_EQ(cellAreaText(first), "8146.456483");
    EXPECT_EQ(cellAreaText(eighth), "0.016348");
}

} // namespace
} // namespace mesh::grid
