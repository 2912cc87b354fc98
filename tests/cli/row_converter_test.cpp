// One row: worked positions in both notations and conventions, what each fault is, and the
// display of decimal degrees.
#include "cli/row_converter.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <random>

namespace mesh::cli {
namespace {

// Feeds the row converter UTF-8 texts for latitude, longitude and elevation and compares the fault
// and the texts it gives back. The helper convert() makes a converter for a single call, turns the
// UTF-16 results into UTF-8 and joins the codes into one string, so a table row can state a whole
// result as a few literals. Two tables cover the rows that are accepted and those that are
// refused. The random test goes round the helper: it keeps two converters for all its rounds and
// feeds the position text written by one into the other.
struct Row {
    RowFault fault;
    std::string latitude, longitude, elevation, line, codes;
};

Row convert(const ConvertSettings& s, const char* lat, const char* lon, const char* elv)
{
    RowConverter converter(s);
    RowTexts t;
    Row r;
    r.fault = converter.convert(fromUtf8(lat), fromUtf8(lon), fromUtf8(elv), t);
    r.latitude = toUtf8(t.latitude);
    r.longitude = toUtf8(t.longitude);
    r.elevation = toUtf8(t.elevation);
    r.line = toUtf8(t.line);
    for (std::size_t i = 0; i < t.codes.size(); ++i) {
        // The separator goes in before every code but the first, even when a code is empty, so n
        // codes always give n - 1 spaces. Six empty codes therefore read as five spaces, which
        // also pins their number.
        if (i != 0)
            r.codes += ' ';
        r.codes += toUtf8(t.codes[i]);
    }
    return r;
}

// The braces fill ConvertSettings by position, and neighbouring flags are all bool, so a changed
// field order would still compile and swap their meanings. The format arrives as a plain int and
// the cast checks nothing; the tables use 1, 2 and 3.
ConvertSettings settings(bool decimal, bool jis, int format = 2, bool line = true, bool ext = true, bool tokyo = false)
{
    return {decimal, jis, static_cast<LineFormat>(format), line, ext, tokyo};
}

TEST(RowConverter, WorkedPositions)
{
    struct Case {
        const char* name;
        ConvertSettings s;
        const char* lat;
        const char* lon;
        const char* elv;
        Row expected;
    };
    // The first position by hand: latitude times 1.5 is 55.8 and longitude less 100 is 39.4, which
    // gives 5539. Of what is left, 32'25.52" holds six steps of 5' and 25'51.02" three of 7'30",
    // which adds 63. Then 2'25.52" holds four steps of 30" and 3'21.02" four of 45", so the fourth
    // code is 55396344.
    const Case cases[] = {
        {"the window's example", settings(false, false), "37°12'25.52\"", "139°25'51.02\"", "1137",
         {RowFault::None, " 37°12'25.52\"", "139°25'51.02\"", "1137", "37°12'25\",139°25'51\",1137",
          "553963.11 5539631.11 553963225.11 55396344.11 553963443.11 5539634434.11"}},
        {"strict codes: even 2× digits, no extension", settings(false, true, 2, true, false), "37°12'25.52\"", "139°25'51.02\"", "1137",
         {RowFault::None, " 37°12'25.52\"", "139°25'51.02\"", "1137", "37°12'25\",139°25'51\",1137",
          "553963 5539631 553963445 55396344 553963443 5539634434"}},
        {"Tokyo datum, dd.mmss line without elevation", settings(false, false, 1, false, true, true), "37ｰ1225",
         "139ｰ2551", "1137",
         {RowFault::None, " 37°12'25.00\"", "139°25'51.00\"", "1137", "37.1225,139.2551",
          "553963.11N 5539631.11N 553963225.11N 55396344.11N 553963443.11N 5539634434.11N"}},
        // 35°01′ lies just below its edge as a double: the windows take the cells south of it.
        {"an edge the windows put south", settings(false, false, 2, true, false), "35°01'00", "139°00'00", "",
         {RowFault::None, " 35°01'00.00\"", "139°00'00.00\"", "", "35°01'00\",139°00'00\",",
          "523940 5239401 523940005 52394010 523940103 5239401033"}},
        {"the same edge strictly", settings(false, true, 2, true, false), "35°01'00", "139°00'00", "",
         {RowFault::None, " 35°01'00.00\"", "139°00'00.00\"", "", "35°01'00\",139°00'00\",",
          "523940 5239401 523940205 52394020 523940201 5239402011"}},
        {"decimal degrees: boxes cut to hundredths, line from the value", settings(true, false, 3),
         "35.681236", "139.767125", "40",
         {RowFault::None, " 35°40'52.44\"", "139°46'01.65\"", "40", "35.6812,139.7671,40",
          "533946.00 5339461.00 533946005.00 53394611.00 533946113.00 5339461132.00"}},
        {"decimal edges the windows' arithmetic puts south and west", settings(true, false, 2, true, false),
         "35.025", "139.0125", "",
         {RowFault::None, " 35°01'30.00\"", "139°00'45.00\"", "", "35°01'30\",139°00'45\",",
          "523940 5239401 523940105 52394020 523940204 5239402044"}},
        {"the same decimal edges strictly", settings(true, true, 2, true, false), "35.025", "139.0125", "",
         {RowFault::None, " 35°01'30.00\"", "139°00'45.00\"", "", "35°01'30\",139°00'45\",",
          "523940 5239401 523940205 52394031 523940311 5239403111"}},
        {"strict codes with the extension asked for", settings(true, true, 2, true, true, true), "36", "140", "1137",
         {RowFault::None, " 36°00'00.00\"", "140°00'00.00\"", "1137", "36°00'00\",140°00'00\",1137",
          "544000.11N 5440001.11N 544000005.11N 54400000.11N 544000001.11N 5440000011.11N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row r = convert(c.s, c.lat, c.lon, c.elv);
        // EXPECT and not ASSERT, so one run reports every field that differs in a row.
        EXPECT_EQ(r.fault, c.expected.fault);
        EXPECT_EQ(r.latitude, c.expected.latitude);
        EXPECT_EQ(r.longitude, c.expected.longitude);
        EXPECT_EQ(r.elevation, c.expected.elevation);
        EXPECT_EQ(r.line, c.expected.line);
        EXPECT_EQ(r.codes, c.expected.codes);
    }
}

TEST(RowConverter, WhatFails)
{
    struct Case { const char* name; ConvertSettings s; const char* lat; const char* lon; const char* elv; RowFault fault; };
    // Each row spoils one field only, so the table does not settle which fault wins when two
    // fields are wrong. The strict limits come from the code's digits: at 6°40' the latitude times
    // 1.5 is 10, and at 110° the longitude less 100 is 10, the least values that fill two digits.
    // Two rows lie a hundredth of a second outside them.
    const Case cases[] = {
        {"latitude kanji", settings(false, false), "37度12分25秒", "139°25'51", "", RowFault::Latitude},
        {"latitude is the error text", settings(false, false), "不正データです", "139°25'51", "", RowFault::Latitude},
        {"longitude letter", settings(false, false), "37°12'25", "139°2x'51", "", RowFault::Longitude},
        {"elevation with unit", settings(false, false), "37°12'25", "139°25'51", "1137m", RowFault::Elevation},
        {"elevation with comma", settings(false, false), "37°12'25", "139°25'51", "1,137", RowFault::Elevation},
        {"strict: south of 6°40′", settings(false, true), "06°39'59.99", "139°00'00", "", RowFault::Area},
        {"strict: west of 110°", settings(false, true), "36°00'00", "109°59'59.99", "", RowFault::Area},
        {"strict: negative pieces", settings(false, true), "-1°00'00", "139°00'00", "", RowFault::Area},
        {"strict: degrees the window reads as 5.", settings(false, true), "5°30", "139°00'00", "", RowFault::Area},
        {"strict: no position", settings(false, true), "°5°1225", "139°00'00", "", RowFault::Latitude},
        {"strict: packed without marks", settings(false, true), "371225.52", "139°00'00", "", RowFault::Latitude},
        {"strict: minutes of 60", settings(false, true), "37°12'00", "139°60'00", "", RowFault::Longitude},
        {"decimal: south of the equator", settings(true, false), "-35.5", "139.5", "", RowFault::Area},
        {"decimal: 90 degrees", settings(true, false), "90", "139.5", "", RowFault::Area},
        {"decimal: comma", settings(true, false), "35.5", "139,5", "", RowFault::Longitude},
        {"decimal: 200 degrees", settings(true, false), "35.5", "200", "", RowFault::Area},
        {"decimal: elevation", settings(true, false), "35.5", "139.5", "high", RowFault::Elevation},
        {"decimal strict: outside", settings(true, true), "5.5", "139.5", "", RowFault::Area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row r = convert(c.s, c.lat, c.lon, c.elv);
        EXPECT_EQ(r.fault, c.fault);
        // A refused row carries its message in the latitude text, and the same words typed as a
        // latitude are refused in their turn, as the second row shows.
        EXPECT_EQ(r.latitude, "不正データです");
        EXPECT_EQ(r.longitude + r.elevation + r.line, "");
        EXPECT_EQ(r.codes, "     "); // six empty codes
    }
    // The window's notation has no range: it reads what it can, where --jis has no code.
    EXPECT_EQ(convert(settings(false, false), "05°00'00", "105°00'00", "").fault, RowFault::None);
    EXPECT_EQ(convert(settings(false, false), "°5°1225", "139°00'00", "").fault, RowFault::None);
    // Zero is inside the decimal range for both values, while the table above has -35.5 and 90
    // refused as latitudes and 200 as a longitude.
    EXPECT_EQ(convert(settings(true, false), "0", "0", "").fault, RowFault::None);
}

// The edges of a quarter cell are multiples of 7.5" and 11.25", whole hundredths of a second, so
// cutting downwards cannot cross one. A value a billionth of a degree below 11.25" is cut to
// 11.24" and stays in its cell; rounding would give 11.25" and the next cell.
TEST(RowConverter, TheBoxesOfADecimalPositionLieInItsCells)
{
    // Cut toward the south-west to whole hundredths, the boxes' position has the value's strict
    // codes: typed back, it gives the same six codes.
    std::mt19937_64 random(17);
    std::uniform_int_distribution<std::int64_t> latDigits(20'000'000'000, 45'999'999'999); // 9 decimals
    std::uniform_int_distribution<std::int64_t> lonDigits(122'000'000'000, 153'999'999'999);
    // Both converters use strict codes without the extension and differ only in the notation they
    // read, so any difference in the codes comes from the position text.
    RowConverter fromDecimal(settings(true, true, 2, true, false));
    RowConverter fromBoxes(settings(false, true, 2, true, false));
    // Writes billionths of a degree as a decimal text without going through a double. The fraction
    // is padded to nine digits: 35'025'000'000 gives 35 and 25000000, and without the added zero
    // it would read 35.25 instead of 35.025. The value must not be negative, or the remainder
    // would bring its own minus sign.
    const auto text = [](std::int64_t nano) {
        std::u16string fraction = intToText(nano % 1'000'000'000);
        fraction.insert(0, 9 - fraction.size(), u'0');
        return intToText(nano / 1'000'000'000) + u"." + fraction;
    };
    RowTexts decimal;
    RowTexts typed;
    for (int n = 0; n < 20000; ++n) {
        std::int64_t lat = latDigits(random);
        std::int64_t lon = lonDigits(random);
        // Even rounds are moved to an edge or just below it, odd rounds keep the evenly spread
        // value.
        if (n % 2 == 0) {
            // Just below an edge: a quarter cell's edge minus a few billionths of a degree.
            lat = (lat / 3'125'000 + 1) * 3'125'000 - n % 7;   // 1/320° = 0.003125°
            // The different divisors 7 and 5 vary the two distances independently, and a remainder
            // of 0 leaves the value exactly on the step. With n = 4, 139'001'000'000 becomes
            // 139'003'125'000 - 4.
            lon = (lon / 3'125'000 + 1) * 3'125'000 - n % 5;
        }
        ASSERT_EQ(fromDecimal.convert(text(lat), text(lon), u"", decimal), RowFault::None);
        // The texts go in exactly as they were written, including the space in front of a
        // two-digit latitude, so the reader has to accept the writer's layout.
        ASSERT_EQ(fromBoxes.convert(decimal.latitude, decimal.longitude, u"", typed), RowFault::None);
        ASSERT_EQ(decimal.codes, typed.codes) << toUtf8(text(lat)) << " " << toUtf8(text(lon));
    }
}

} // namespace
} // namespace mesh::cli
