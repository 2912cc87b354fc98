// The position model as a value: how far a calculation gets and what it has produced by then,
// the code texts of given digits, and the digit pieces read as the number parse reads them.
#include "core/internal/number.h"
#include "core/position_model.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace mesh::test {
namespace {

Outcome run(const std::string& latitude, const std::string& longitude, const std::string& elevation,
            const CalculationSettings& settings = {})
{
    const std::u16string lat = fromUtf8(latitude), lon = fromUtf8(longitude), elv = fromUtf8(elevation);
    Outcome out;
    calculate({lat, lon, elv}, settings, out);
    return out;
}

TEST(PositionModel, AFaultNamesTheFieldAndKeepsWhatCameBeforeIt)
{
    struct Case {
        const char* what;
        const char* latitude;
        const char* longitude;
        const char* elevation;
        Stage stage;
        const char* latitudeBox;
        const char* longitudeBox; // checked only when the calculation got past the latitude
    };
    const Case cases[] = {
        {"latitude not a number", "ab.cdefgh", "139.255102", "", Stage::Latitude, " ab°cd'ef.gh\"", nullptr},
        // 1e99 seconds: the first-level part could not be a 32-bit integer.
        {"latitude beyond the first level", "37.121e99", "139.255102", "", Stage::Latitude, " 37°12'1e.99\"",
         nullptr},
        {"longitude not a number", "37.122552", "x", "", Stage::Longitude, " 37°12'25.52\"", "x00°00'00.00\""},
        {"elevation not a number", "37.122552", "139.255102", "12m", Stage::Elevation, " 37°12'25.52\"",
         "139°25'51.02\""},
        // Rounds to 3,000,000,000: beyond a 32-bit integer, inside a 64-bit one.
        {"elevation beyond 32 bits", "37.122552", "139.255102", "3e9", Stage::Elevation, " 37°12'25.52\"",
         "139°25'51.02\""},
        {"complete", "37.122552", "139.255102", "1137", Stage::Complete, " 37°12'25.52\"", "139°25'51.02\""},
        {"short texts widened", "37.1", "139.2", "", Stage::Complete, " 37°10'00.00\"", "139°20'00.00\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = run(c.latitude, c.longitude, c.elevation);
        EXPECT_EQ(o.stage, c.stage);
        EXPECT_EQ(o.complete(), c.stage == Stage::Complete);
        EXPECT_EQ(toUtf8(o.latitudeBox), c.latitudeBox);
        if (c.stage != Stage::Latitude) {
            EXPECT_EQ(toUtf8(o.longitudeBox), c.longitudeBox);
            EXPECT_EQ(o.latitudeText.size(), 9u);
            EXPECT_EQ(o.longitudeText.size(), 10u);
        }
        if (c.stage != Stage::Latitude) {
            EXPECT_GT(o.latitude, 37.1); // 37 + 12/60 + 2552/360000, or 37 + 10/60
        }
        if (c.stage == Stage::Elevation || c.stage == Stage::Complete) {
            EXPECT_GT(o.longitude, 139.3); // 139 + 25/60 + 5102/360000, or 139 + 20/60
        }
    }
}

TEST(PositionModel, MembersNotReachedKeepTheLastCalculationsResults)
{
    CalculationSettings settings;
    Outcome o;
    const std::u16string good[] = {u"37.122552", u"139.255102", u"1137"};
    calculate({good[0], good[1], good[2]}, settings, o);
    ASSERT_TRUE(o.complete());
    const std::u16string bad = u"x";
    calculate({bad, good[1], good[2]}, settings, o);
    EXPECT_EQ(o.stage, Stage::Latitude);
    EXPECT_EQ(toUtf8(o.latitudeBox), " x0°00'00.00\"");
    // Untouched: a presenter that stops at the fault must not read them as this position's.
    EXPECT_EQ(toUtf8(o.longitudeBox), "139°25'51.02\"");
    EXPECT_EQ(toUtf8(o.standardCode), "55396344");
}

TEST(PositionModel, CompleteResultsOfTheWorkedExample)
{
    struct Case {
        Edition edition;
        LineFormat format;
        bool elevationOnLine;
        bool extension;
        const char* mark;
        const char* line;
        const char* extensionText;
    };
    const Case cases[] = {
        {Edition::Nordaq, LineFormat::Marked, true, true, "", "37°12'25\",139°25'51\",1137", ".11"},
        {Edition::Nordaq, LineFormat::Packed, false, false, "", "37.1225,139.2551", ""},
        {Edition::Velmor, LineFormat::DecimalDegrees, true, true, "N", "37.2071,139.4308,1137", ".11N"},
        // The mark alone goes with the codes only while the extension is shown.
        {Edition::Velmor, LineFormat::None, true, false, "N", ",1137", ""},
        // Only Velmor carries a datum mark.
        {Edition::Nordaq, LineFormat::Marked, false, true, "N", "37°12'25\",139°25'51\"", ".11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CalculationSettings s;
        s.edition = c.edition;
        s.format = c.format;
        s.elevationOnLine = c.elevationOnLine;
        s.extension = c.extension;
        const std::u16string mark = fromUtf8(c.mark);
        s.datumMark = mark;
        const Outcome o = run("37.122552", "139.255102", "1137", s);
        ASSERT_TRUE(o.complete());
        EXPECT_EQ(toUtf8(o.line), c.line);
        EXPECT_EQ(toUtf8(o.extension), c.extensionText);
        EXPECT_EQ(o.elevation, 1137);
        EXPECT_EQ(toUtf8(o.standardCode), "55396344");
        EXPECT_EQ(o.digits, (MeshDigits{55, 39, 6, 3, 4, 4, 3, 1}));
        // The line's coordinates end where ",1137" begins.
        EXPECT_EQ(toUtf8(std::u16string_view(o.line).substr(o.coordinatesEnd)), c.elevationOnLine ? ",1137" : "");
    }
    // Without an elevation: 9999, whose hundreds make the code, and nothing after the comma.
    const Outcome none = run("37.122552", "139.255102", "");
    EXPECT_EQ(none.elevation, 9999);
    EXPECT_EQ(toUtf8(none.elevationCode), "99");
    EXPECT_EQ(toUtf8(none.line), "37°12'25\",139°25'51\",");
}

TEST(PositionModel, CodeTextsOfGivenDigits)
{
    CodeTexts out;
    codeTexts(u"55396344", MeshDigits{55, 39, 6, 3, 4, 4, 3, 1}, 0, u".11", out);
    EXPECT_EQ(toUtf8(out.codes[0]), "553963.11");
    EXPECT_EQ(toUtf8(out.codes[1]), "5539631.11");
    EXPECT_EQ(toUtf8(out.codes[2]), "553963225.11");
    EXPECT_EQ(toUtf8(out.codes[3]), "55396344.11");
    EXPECT_EQ(toUtf8(out.codes[4]), "553963443.11");
    EXPECT_EQ(toUtf8(out.codes[5]), "5539634434.11");
    EXPECT_EQ(out.half, 3);
    EXPECT_EQ(out.quarter, 4);

    // Quarter indexes of −3 give the half digit (0 + 1) + (−1) × 2 = −1: the quarter digit has no
    // rule and the previous one stands.
    codeTexts(u"55396344", MeshDigits{55, 39, 6, 3, 4, 4, -3, 0}, 7, u"", out);
    EXPECT_EQ(out.half, -1);
    EXPECT_EQ(out.quarter, 7);
    EXPECT_EQ(toUtf8(out.codes[5]), "55396344-17");
}

// Pieces and elevations of digits only are read without the general number parse; they must give
// exactly what it gives: the double nearest (360000 d + 6000 m + s) / 360000, and the whole metres.
TEST(PositionModel, DigitPiecesGiveWhatTheNumberParseGives)
{
    std::mt19937_64 random(20240611);
    const auto digits = [&](std::size_t n) {
        std::u16string t;
        for (std::size_t i = 0; i < n; ++i)
            t.push_back(static_cast<char16_t>(u'0' + random() % 10));
        return t;
    };
    const auto exact = [](std::u16string_view working, std::size_t degreeDigits) {
        const std::size_t d = degreeDigits;
        return degreesFromParts(parseNumber(working.substr(0, d), u'.'), parseNumber(working.substr(d + 1, 2), u'.'),
                                parseNumber(working.substr(d + 3, 4), u'.'));
    };
    for (int i = 0; i < 20000; ++i) {
        const std::u16string lat = digits(2) + u"." + digits(6);
        const std::u16string lon = digits(3) + u"." + digits(6);
        Outcome o;
        calculate({lat, lon, u""}, {}, o);
        ASSERT_EQ(o.stage, Stage::Complete) << toUtf8(lat) << " " << toUtf8(lon);
        ASSERT_EQ(o.latitude, exact(lat, 2)) << toUtf8(lat);
        ASSERT_EQ(o.longitude, exact(lon, 3)) << toUtf8(lon);
    }

    // Units next to the digits, and ones that differ from a digit in another byte, each in every
    // place of the latitude: the quick reading must refuse exactly what the parse refuses.
    const char16_t neighbours[] = {u'/', u':', u' ', u'+', u'-', u'e', u'\u0130', u'\u0230', u'\uFF10', u'\u3030'};
    for (std::size_t at = 0; at < 9; ++at) {
        if (at == 2)
            continue; // the point between degrees and minutes is never read
        for (const char16_t c : neighbours) {
            std::u16string lat = u"37.122552";
            lat[at] = c;
            SCOPED_TRACE(toUtf8(lat));
            bool readable = true;
            for (const auto& [from, n] : {std::pair<std::size_t, std::size_t>{0, 2}, {3, 2}, {5, 4}})
                readable =
                    readable && readNumber(std::u16string_view(lat).substr(from, n), u'.').fault == NumberFault::None;
            // 37°12'2e52": readable, but its first-level part is no 32-bit integer.
            if (readable) {
                const double firstLevel = exact(lat, 2) * 1.5;
                readable = firstLevel > -2147483649.0 && firstLevel < 2147483648.0;
            }
            Outcome o;
            calculate({lat, u"139.255102", u""}, {}, o);
            EXPECT_EQ(o.stage, readable ? Stage::Complete : Stage::Latitude);
            if (readable) {
                EXPECT_EQ(o.latitude, exact(lat, 2));
            }
        }
    }

    struct Case {
        const char* elevation;
        std::int32_t metres;
    };
    const Case cases[] = {
        {"1137", 1137}, {"0001137", 1137}, {"999999999", 999999999}, {"1137.5", 1138}, {"1136.5", 1136},
        {"+1137", 1137}, {"1e3", 1000},    {"0", 0},                 {"-0", 0},         {"1234567890", 1234567890},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elevation);
        const Outcome o = run("37.122552", "139.255102", c.elevation);
        ASSERT_EQ(o.stage, Stage::Complete);
        EXPECT_EQ(o.elevation, c.metres);
    }
}

} // namespace
} // namespace mesh::test
