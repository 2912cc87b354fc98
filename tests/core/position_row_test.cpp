// A position's row: worked positions in both notations and conventions, what each fault is and
// why, the display of decimal degrees, and the everyday rows that machine integers write against
// the same rows through the windows' calculation.
#include "core/position_row.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mesh {
namespace {

std::string intText(std::int64_t v)
{
    std::string t;
    appendInt(t, v);
    return t;
}

struct Row {
    RowFault fault;
    std::string latitude, longitude, elevation, line, codes;
};

// The ten texts of a row of the window's six codes, the codes joined by blanks.
Row texts(const PositionRow& row, RowFault fault)
{
    Row r{fault, std::string(row.text(0)), std::string(row.text(1)), std::string(row.text(2)),
          std::string(row.text(3)), {}};
    for (std::size_t i = 4; i < row.size(); ++i) {
        if (i != 4)
            r.codes += ' ';
        r.codes += row.text(i);
    }
    return r;
}

Row convert(const ConvertSettings& s, std::string_view lat, std::string_view lon, std::string_view elv)
{
    PositionRow row(s);
    return texts(row, row.write(lat, lon, elv).fault);
}

ConvertSettings settings(bool decimal, bool jis, int format = 2, bool line = true, bool ext = true, bool tokyo = false)
{
    return {decimal, jis, static_cast<LineFormat>(format), line, ext, tokyo};
}

TEST(PositionRow, WorkedPositions)
{
    struct Case {
        const char* name;
        ConvertSettings s;
        const char* lat;
        const char* lon;
        const char* elv;
        Row expected;
    };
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
        {"the same strictly, in machine integers", settings(true, true, 3),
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
        {"the elevation box keeps the text, the line and the extension its metres",
         settings(true, true, 1, true, true), "36", "140", " 0012 ",
         {RowFault::None, " 36°00'00.00\"", "140°00'00.00\"", "0012", "36.0000,140.0000,12",
          "544000.00 5440001.00 544000005.00 54400000.00 544000001.00 5440000011.00"}},
        {"no elevation line at 8000 metres and more", settings(true, true, 0, true, true), "36", "140", "8000",
         {RowFault::None, " 36°00'00.00\"", "140°00'00.00\"", "8000", ",",
          "544000.80 5440001.80 544000005.80 54400000.80 544000001.80 5440000011.80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Row r = convert(c.s, c.lat, c.lon, c.elv);
        EXPECT_EQ(r.fault, c.expected.fault);
        EXPECT_EQ(r.latitude, c.expected.latitude);
        EXPECT_EQ(r.longitude, c.expected.longitude);
        EXPECT_EQ(r.elevation, c.expected.elevation);
        EXPECT_EQ(r.line, c.expected.line);
        EXPECT_EQ(r.codes, c.expected.codes);
    }
}

TEST(PositionRow, WhatFailsAndWhy)
{
    struct Case {
        const char* name;
        ConvertSettings s;
        const char* lat;
        const char* lon;
        const char* elv;
        RowFault fault;
        FaultAt why;
    };
    const FaultAt none{};
    const FaultAt outside{Fault::OutsideArea, 0};
    const FaultAt noPlace{Fault::LatitudeRange, 0, Axis::Latitude};
    const Case cases[] = {
        {"latitude kanji", settings(false, false), "37度12分25秒", "139°25'51", "", RowFault::Latitude, none},
        {"latitude is the error text", settings(false, false), "不正データです", "139°25'51", "", RowFault::Latitude, none},
        {"longitude letter", settings(false, false), "37°12'25", "139°2x'51", "", RowFault::Longitude, none},
        {"elevation with unit", settings(false, false), "37°12'25", "139°25'51", "1137m", RowFault::Elevation, none},
        {"elevation with comma", settings(false, false), "37°12'25", "139°25'51", "1,137", RowFault::Elevation, none},
        {"strict: south of 6°40′", settings(false, true), "06°39'59.99", "139°00'00", "", RowFault::Area, outside},
        {"strict: west of 110°", settings(false, true), "36°00'00", "109°59'59.99", "", RowFault::Area, outside},
        {"strict: negative pieces", settings(false, true), "-1°00'00", "139°00'00", "", RowFault::Area, outside},
        {"strict: degrees the window reads as 5.", settings(false, true), "5°30", "139°00'00", "", RowFault::Area, outside},
        {"strict: no position", settings(false, true), "°5°1225", "139°00'00", "", RowFault::Latitude,
         {Fault::PositionSyntax, 0}},
        {"strict: packed without marks", settings(false, true), "371225.52", "139°00'00", "", RowFault::Latitude,
         {Fault::PackedNumber, 0}},
        {"strict: minutes of 60", settings(false, true), "37°12'00", "139°60'00", "", RowFault::Longitude,
         {Fault::MinutesRange, 5}},
        {"decimal: south of the equator", settings(true, false), "-35.5", "139.5", "", RowFault::Area, outside},
        {"decimal: 90 degrees is a latitude", settings(true, false), "90", "139.5", "", RowFault::Area, outside},
        {"decimal: beyond the pole is no place", settings(true, false), "90.5", "139.5", "", RowFault::Area, noPlace},
        {"decimal: beyond the south pole", settings(true, true), "-95", "139.5", "", RowFault::Area, noPlace},
        {"decimal: comma", settings(true, false), "35.5", "139,5", "", RowFault::Longitude, {Fault::PositionSyntax, 3}},
        {"decimal: 200 degrees", settings(true, false), "35.5", "200", "", RowFault::Area, outside},
        {"decimal: elevation", settings(true, false), "35.5", "139.5", "high", RowFault::Elevation, none},
        {"decimal strict: outside", settings(true, true), "5.5", "139.5", "", RowFault::Area, outside},
        {"decimal strict: whole metres or the model's number", settings(true, true), "35.5", "139.5", "12a",
         RowFault::Elevation, none},
        // The place of a fault counts bytes of UTF-8; bytes that are none are a fault where they begin.
        {"fault after a degree sign", settings(true, true), "35°x", "139.5", "", RowFault::Latitude,
         {Fault::PositionSyntax, 4}},
        {"bytes that are no UTF-8", settings(true, true), "35.5", "139.5\xff", "", RowFault::Longitude,
         {Fault::PositionSyntax, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionRow row(c.s);
        const RowAnswer a = row.write(c.lat, c.lon, c.elv);
        EXPECT_EQ(a.fault, c.fault);
        EXPECT_EQ(a.why.fault, c.why.fault) << faultName(a.why.fault);
        EXPECT_EQ(a.why.at, c.why.at);
        EXPECT_EQ(a.why.axis, c.why.axis);
        const Row r = texts(row, a.fault);
        EXPECT_EQ(r.latitude, kBadDataText);
        EXPECT_EQ(r.longitude + r.elevation + r.line, "");
        EXPECT_EQ(r.codes, "     "); // six empty codes
    }
    // The window's notation has no range: it reads what it can, where --jis has no code.
    EXPECT_EQ(convert(settings(false, false), "05°00'00", "105°00'00", "").fault, RowFault::None);
    EXPECT_EQ(convert(settings(false, false), "°5°1225", "139°00'00", "").fault, RowFault::None);
    EXPECT_EQ(convert(settings(true, false), "0", "0", "").fault, RowFault::None);
}

TEST(PositionRow, TheTextsOfEveryShape)
{
    // With chosen levels their codes replace the six; without the position's texts the codes come
    // alone; a fault leaves every text empty but the latitude box, when there is one.
    const std::vector<grid::Level> levels = {grid::Level::Eighth, grid::Level::First, grid::Level::Twofold};
    ConvertSettings s = settings(true, true, 2, true, false);
    PositionRow chosen(s, levels);
    ASSERT_EQ(chosen.size(), 7u);
    ASSERT_TRUE(chosen.write("35.681236", "139.767125", ""));
    EXPECT_EQ(std::string(chosen.text(3)), "35°40'52\",139°46'01\",");
    EXPECT_EQ(std::string(chosen.text(4)) + " " + std::string(chosen.text(5)) + " " + std::string(chosen.text(6)),
              "53394611323 5339 533946005");
    s.positionTexts = false;
    PositionRow codes(s, levels);
    ASSERT_EQ(codes.size(), 3u);
    ASSERT_TRUE(codes.write("35.681236", "139.767125", ""));
    EXPECT_EQ(std::string(codes.text(0)), "53394611323");
    EXPECT_FALSE(codes.write("x", "139.767125", ""));
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes.text(i), "");
    chosen.writeFault();
    EXPECT_EQ(chosen.text(0), kBadDataText);
    EXPECT_EQ(chosen.joined(), kBadDataText);

    // With a separator the texts are one run of bytes, each after it, and text() leaves it out.
    PositionRow joined(s, levels, {.separator = ';', .enclosing = {}});
    ASSERT_TRUE(joined.write("35.681236", "139.767125", ""));
    EXPECT_EQ(joined.joined(), ";53394611323;5339;533946005");
    EXPECT_EQ(joined.text(1), "5339");
    s.positionTexts = true;
    PositionRow window(settings(false, false, 1, false, false), {}, {.separator = ';', .enclosing = {}});
    ASSERT_TRUE(window.write("37ｰ1225", "139ｰ2551", "12"));
    EXPECT_EQ(window.joined(), "; 37°12'25.00\";139°25'51.00\";12;37.1225,139.2551;553963;5539631;553963225;"
                               "55396344;553963443;5539634434");
    EXPECT_FALSE(window.write("x", "139ｰ2551", "12"));
    EXPECT_EQ(window.joined(), ";不正データです;;;;;;;;;");

    // Rows go into a caller's buffer where they fit, whoever writes them; a fault and a row too
    // long for it stay in the object's own.
    s.positionTexts = false;
    PositionRow codesOnly(s, levels, {',', ",\""});
    std::string buffer(codesOnly.room(), 'x');
    for (const char* lat : {"35.681236", "35°40'52.44\""}) { // plain degrees, angles
        ASSERT_TRUE(codesOnly.write(lat, "139.767125", "", buffer.data()));
        EXPECT_EQ(codesOnly.joined().data(), buffer.data());
        EXPECT_EQ(codesOnly.joined(), ",53394611323,5339,533946005");
    }
    ASSERT_TRUE(codesOnly.write("35.681236", "139.767125", "+12", buffer.data())); // the model's number
    EXPECT_EQ(codesOnly.joined().data(), buffer.data());
    EXPECT_EQ(codesOnly.joined(), ",53394611323,5339,533946005");
    EXPECT_FALSE(codesOnly.write("x", "139.767125", "", buffer.data()));
    EXPECT_NE(codesOnly.joined().data(), buffer.data());
    EXPECT_EQ(codesOnly.joined(), ",,,");
    s.positionTexts = true;
    PositionRow boxes(s, levels, {',', ",\""});
    ASSERT_EQ(boxes.room(), buffer.size());
    const std::string longElevation = "+" + std::string(buffer.size(), '0') + "12"; // the box keeps it
    ASSERT_TRUE(boxes.write("35.681236", "139.767125", longElevation, buffer.data()));
    EXPECT_NE(boxes.joined().data(), buffer.data());
    EXPECT_EQ(boxes.text(2), longElevation);
    EXPECT_EQ(boxes.text(3), "\"35°40'52\"\",139°46'01\"\",12\"");
}

TEST(PositionRow, TheBoxesOfADecimalPositionLieInItsCells)
{
    // Cut toward the south-west to whole hundredths, the boxes' position has the value's strict
    // codes: typed back, it gives the same six codes.
    std::mt19937_64 random(17);
    std::uniform_int_distribution<std::int64_t> latDigits(20'000'000'000, 45'999'999'999); // 9 decimals
    std::uniform_int_distribution<std::int64_t> lonDigits(122'000'000'000, 153'999'999'999);
    PositionRow fromDecimal(settings(true, true, 2, true, false));
    PositionRow fromBoxes(settings(false, true, 2, true, false));
    const auto text = [](std::int64_t nano) {
        std::string fraction = intText(nano % 1'000'000'000);
        fraction.insert(0, 9 - fraction.size(), '0');
        return intText(nano / 1'000'000'000) + "." + fraction;
    };
    for (int n = 0; n < 20000; ++n) {
        std::int64_t lat = latDigits(random);
        std::int64_t lon = lonDigits(random);
        if (n % 2 == 0) {
            // Just below an edge: a quarter cell's edge minus a few billionths of a degree.
            lat = (lat / 3'125'000 + 1) * 3'125'000 - n % 7;   // 1/320° = 0.003125°
            lon = (lon / 3'125'000 + 1) * 3'125'000 - n % 5;
        }
        ASSERT_TRUE(fromDecimal.write(text(lat), text(lon), ""));
        const Row decimal = texts(fromDecimal, RowFault::None);
        ASSERT_TRUE(fromBoxes.write(decimal.latitude, decimal.longitude, ""));
        ASSERT_EQ(decimal.codes, texts(fromBoxes, RowFault::None).codes) << text(lat) << " " << text(lon);
    }
}

// The same position with twenty more zeros after its decimals: too many digits for the machine
// integers, so the windows' calculation writes it. Texts that cannot take them are left alone.
std::string longForm(std::string_view text)
{
    std::string t(text);
    if (t.empty() || t.back() < '0' || t.back() > '9' || t.find_first_of("eE") != std::string::npos)
        return t;
    if (t.find('.') == std::string::npos) {
        if (t.find_first_not_of("+-0123456789") != std::string::npos)
            return t;
        t += '.';
    }
    return t + "00000000000000000000";
}

// Every text of both rows as their form writes it, and the run of them.
void expectSameRows(const PositionRow& integers, const PositionRow& window)
{
    ASSERT_EQ(integers.size(), window.size());
    for (std::size_t i = 0; i < integers.size(); ++i)
        EXPECT_EQ(integers.text(i), window.text(i)) << "text " << i;
    EXPECT_EQ(integers.joined(), window.joined());
}

const char* const kLatitudes[] = {
    "35.681236", "35.025", "35.6666666666666", "35.666666666667", "35.6812360000001", "35.0", "35", "7.",
    "6.666666666667", "6.666666666666", "66.666666666666", "66.666666666667", "89.999999999999", "90", "0",
    "-35.5", "-0", "+35.5", " 35.5 ", "035.681236", "0035.5", "3540", "35°44'5.4\"", "35°40'", "35度44分5.4秒",
    "３５．５", "3.5681236e1", "35.5e-999", "1e3", "35.5.", "", "x", "35.681236\xff",
};
const char* const kLongitudes[] = {
    "139.767125", "139.0125", "139.75", "100.0", "109.999999999999", "110", "199.999999999999", "200",
    "-139.5", "139°45'01.65\"", "1394030", "１３９．７６７１２５", "139.7e0", "",
};
const char* const kElevations[] = {
    "", "0", "1137", " 1137 ", "\t40\r", "0012", "99", "100", "7999", "8000", "9999", "999999999", "1000000000",
    "1137.5", "1136.5", "-150", "1e3", "+12", "12a", "\u30001137", "3776.24",
};

TEST(PositionRow, MachineIntegersWriteTheWindowsTexts)
{
    // For every choice of the controls, chosen levels and delimiters of a CSV form, a row the
    // integers write is the row the windows' calculation writes for the same position.
    const std::vector<grid::Level> chosen = {grid::Level::Eighth, grid::Level::Twofold, grid::Level::First,
                                             grid::Level::Fivefold, grid::Level::Standard};
    std::mt19937_64 rng(7);
    int compared = 0;
    for (const bool decimal : {true, false})
        for (int format = 0; format <= 3; ++format)
            for (const bool line : {true, false})
                for (const bool ext : {true, false})
                    for (const bool tokyo : {false, true})
                        for (const bool levels : {false, true})
                            for (const bool boxes : {true, false})
                            for (const char delimiter : {',', '\t', ';', '.', '5', 'N', '\''}) {
                                const ConvertSettings s{decimal, true, static_cast<LineFormat>(format), line,
                                                        ext, tokyo, boxes};
                                const std::vector<grid::Level> l = levels ? chosen : std::vector<grid::Level>{};
                                const std::string enclosing = {delimiter, '"', '\r', '\n'};
                                const TextForm form{delimiter, enclosing, '"'};
                                PositionRow integers(s, l, form);
                                PositionRow window(s, l, form);
                                for (int i = 0; i < 40; ++i) {
                                    const char* lat = kLatitudes[rng() % std::size(kLatitudes)];
                                    const char* lon = kLongitudes[rng() % std::size(kLongitudes)];
                                    const char* elv = kElevations[rng() % std::size(kElevations)];
                                    SCOPED_TRACE(std::string(lat) + " | " + lon + " | " + elv + " | format " +
                                                 char('0' + format) + " delimiter " + delimiter);
                                    const RowAnswer a = integers.write(lat, lon, elv);
                                    const RowAnswer b = window.write(longForm(lat), longForm(lon), elv);
                                    if (longForm(lat) == lat && longForm(lon) == lon)
                                        continue; // the same texts: nothing to compare
                                    ASSERT_EQ(a.fault, b.fault);
                                    if (!a)
                                        continue;
                                    ++compared;
                                    expectSameRows(integers, window);
                                }
                            }
    EXPECT_GT(compared, 1000);
}

// Random positions over the whole coded area in plain decimals of any length, and whole metres.
TEST(PositionRow, PlainDecimalsAndWholeMetres)
{
    std::mt19937_64 rng(13);
    const auto decimalText = [&rng](std::int64_t lo, std::int64_t hi) {
        const std::int64_t whole = lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo));
        std::string t = intText(whole);
        const std::uint64_t decimals = rng() % 13;
        if (decimals > 0 || rng() % 2 == 0)
            t += '.';
        for (std::uint64_t k = 0; k < decimals; ++k)
            t += static_cast<char>('0' + rng() % 10);
        return t;
    };
    for (const LineFormat format : {LineFormat::Marked, LineFormat::Packed, LineFormat::DecimalDegrees}) {
        const ConvertSettings s{true, true, format, true, true, false};
        const TextForm form{',', ",\"\r\n", '"'};
        PositionRow integers(s, {}, form);
        PositionRow window(s, {}, form);
        for (int i = 0; i < 3000; ++i) {
            const std::string lat = decimalText(7, 66);
            const std::string lon = decimalText(100, 200);
            std::string elv;
            for (std::uint64_t k = rng() % 6; k > 0; --k)
                elv += static_cast<char>('0' + rng() % 10);
            SCOPED_TRACE(lat + "," + lon + "," + elv);
            const RowAnswer a = integers.write(lat, lon, elv);
            const RowAnswer b = window.write(longForm(lat), longForm(lon), elv);
            ASSERT_EQ(a.fault, b.fault);
            if (a.fault == RowFault::Area) // west of 110° E
                continue;
            ASSERT_EQ(a.fault, RowFault::None);
            expectSameRows(integers, window);
            // The point is the double nearest the text's exact degrees, however the row was written.
            const grid::Point p = integers.degrees();
            EXPECT_EQ(p.latitude, position::nearestDegrees(position::readAngle(lat).angle));
            EXPECT_EQ(p.longitude, position::nearestDegrees(position::readAngle(lon).angle));
            EXPECT_EQ(window.degrees().latitude, p.latitude);
            EXPECT_EQ(window.degrees().longitude, p.longitude);
        }
    }
}

// A plain text as a form with these enclosing characters and this quote writes it.
std::string enclosed(std::string_view text, std::string_view enclosing, char quote)
{
    if (text.find_first_of(enclosing) == std::string_view::npos)
        return std::string(text);
    std::string t(1, quote);
    for (const char c : text) {
        if (c == quote)
            t += quote;
        t += c;
    }
    return t + quote;
}

TEST(PositionRow, TheFormEnclosesTheTextsThatHoldItsCharacters)
{
    // Whoever writes the row (the integers from plain degrees or angles, the windows' calculation
    // from the window's notation or from digits too long for the integers), each text is the plain
    // text enclosed when it holds an enclosing character, the quotes in it doubled.
    struct Case {
        const char* enclosing;
        char quote;
        ConvertSettings s;
    };
    const Case cases[] = {
        {",\"\r\n", '"', settings(true, true)},
        {",\"\r\n", '"', settings(false, false)},
        {"5\"", '"', settings(true, true, 1, true, true, true)}, // the codes by their digits
        {"5", '"', settings(true, true)},                         // the boxes by their digits, their mark doubled
        {"N", '"', settings(true, true, 1, true, true, true)},
        {"N", '"', settings(true, true, 1, true, false, true)},
        {".", '"', settings(true, true, 3, false, false)},
        {".", '"', settings(true, true, 0, false, false)},
        {",", '"', settings(true, true, 0, true, false)},
        {",", '|', settings(true, true, 0, true, false)},
        {"'", '"', settings(true, true, 1, true, false)},
        {"'", '\'', settings(true, true)},                        // a quote the boxes and the line hold
        {"5", '5', settings(true, true)},                          // a quote among the digits
        {"\"", '.', settings(true, true, 3)},
        {" ", '"', settings(true, true, 1, true, false)},
        {"+", '"', settings(false, false)},
        {"", '"', settings(true, true)},
    };
    const char* const positions[][3] = {
        {"35.681236", "139.767125", "1500"},
        {"35°40'52.44\"", "139°46'01.65\"", "40"},
        {"35.68123600000000000000000", "139.76712500000000000000", "5"},
        {"35°40'52.44\"", "139°46'01.65\"", "+12"},
    };
    for (const Case& c : cases) {
        PositionRow plain(c.s);
        PositionRow row(c.s, {}, {';', c.enclosing, c.quote});
        for (const auto& p : positions) {
            SCOPED_TRACE(std::string(c.enclosing) + " " + c.quote + " | " + p[0] + " | " + p[2]);
            const bool read = static_cast<bool>(plain.write(p[0], p[1], p[2]));
            ASSERT_EQ(static_cast<bool>(row.write(p[0], p[1], p[2])), read);
            if (!read) // the window's notation takes no decimals, "+12" no angles
                continue;
            std::string joined;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const std::string expected = enclosed(plain.text(i), c.enclosing, c.quote);
                EXPECT_EQ(row.text(i), expected) << "text " << i;
                joined += ';' + expected;
            }
            EXPECT_EQ(row.joined(), joined);
        }
    }
}

} // namespace
} // namespace mesh
