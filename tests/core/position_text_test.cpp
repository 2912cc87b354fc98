// The coordinate reader: every form of the grammar with its exact value or its fault and index,
// read as UTF-8 and as UTF-16; the exact floors at cell edges; the nearest double against the
// compiler's own reading of decimal literals; the writer read back.
#include "core/mesh_levels.h"
#include "core/position_text.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mesh::Fault;
using mesh::exact::Decimal;
using mesh::exact::readDecimal;
using namespace mesh::position;

Angle read(std::string_view text)
{
    const AngleRead r = readAngle(text);
    EXPECT_EQ(r.fault.fault, Fault::None) << text;
    return r.angle;
}

struct GrammarCase {
    const char* text;
    Fault fault;
    std::size_t at; // in bytes of the UTF-8 text
    const char* seconds; // the exact value in seconds of arc, without a fault
};

constexpr Fault kRead = Fault::None;

// clang-format off
const GrammarCase kGrammar[] = {
    // Decimal degrees.
    {"35.681236", kRead, 0, "128452.4496"},
    {"139.767125", kRead, 0, "503161.65"},
    {"-35.5", kRead, 0, "-127800"},
    {"+35.5", kRead, 0, "127800"},
    {"3.5681236e1", kRead, 0, "128452.4496"},
    {"356.81236E-1", kRead, 0, "128452.4496"},
    {"0.35681236e+2", kRead, 0, "128452.4496"},
    {"35e1 ", kRead, 0, "1260000"},
    {" 35.5 ", kRead, 0, "127800"},
    {"\t35.5\r\n", kRead, 0, "127800"},
    {"\u300035.5\u3000", kRead, 0, "127800"},
    {".5", kRead, 0, "1800"},
    {"5.", kRead, 0, "18000"},
    {"0", kRead, 0, "0"},
    {"-0", kRead, 0, "0"},
    {"500", kRead, 0, "1800000"},
    {"035.5", kRead, 0, "127800"},
    {"3.54e3", kRead, 0, "12744000"},   // an exponent: no packed text has one
    {"3540e0", kRead, 0, "12744000"},
    {"1e1000", kRead, 0, "360000e998"},
    {"1e-1000", kRead, 0, "36e-998"},
    {"1E0001000", kRead, 0, "360000e998"},
    {"３５．６８１２３６", kRead, 0, "128452.4496"},
    {"－３５．５", kRead, 0, "-127800"},
    {"＋35.5", kRead, 0, "127800"},
    {"３．５６８１２３６ｅ１", kRead, 0, "128452.4496"},
    {"35.00000000000000000000000000001", kRead, 0, "126000.000000000000000000000000036"},
    {"35.500000000000000000000000000000", kRead, 0, "127800"},
    {"0.0000000000000000000000001", kRead, 0, "0.00000000000000000000036"},
    {"999.999999999999", kRead, 0, "3599999.9999999964"},  // the most digits read at once
    {"35.6812360000001", kRead, 0, "128452.44960000036"},  // one decimal more
    {"35.681236000000", kRead, 0, "128452.4496"},
    {"-0.000", kRead, 0, "0"},
    {"7.", kRead, 0, "25200"},

    // Degrees, minutes and seconds by their marks.
    {"35°44'5.4\"", kRead, 0, "128645.4"},
    {"35°4'30\"", kRead, 0, "126270"},
    {"35度44分5.4秒", kRead, 0, "128645.4"},
    {"35°44′5.4″", kRead, 0, "128645.4"},
    {"35°44′5.4′′", kRead, 0, "128645.4"},
    {"35°44'5.4''", kRead, 0, "128645.4"},
    {"35°44'5.4'＇", kRead, 0, "128645.4"},
    {"３５°４４＇５．４＂", kRead, 0, "128645.4"},
    {"35°44'5.4", kRead, 0, "128645.4"},
    {"35°44", kRead, 0, "128640"},
    {"35°44.5'", kRead, 0, "128670"},
    {"35°44.5", kRead, 0, "128670"},
    {"35.5°", kRead, 0, "127800"},
    {"35.°", kRead, 0, "126000"},
    {"35°", kRead, 0, "126000"},
    {"135°0'0\"", kRead, 0, "486000"},
    {"035°04'05\"", kRead, 0, "126245"},
    {"35° 44' 5.4\"", kRead, 0, "128645.4"},
    {"35°\u300044′\u30005.4″", kRead, 0, "128645.4"},
    {" 35°44'5.4\" ", kRead, 0, "128645.4"},
    {"-35°44'5.4\"", kRead, 0, "-128645.4"},
    {"－35°44'5.4\"", kRead, 0, "-128645.4"},
    {"35°5.4\"", kRead, 0, "126005.4"},
    {"35°44''", kRead, 0, "126044"},
    {"0°59'59.999\"", kRead, 0, "3599.999"},
    {"35°59'59.9999\"", kRead, 0, "129599.9999"},
    {"35°59.999'", kRead, 0, "129599.94"},
    {"139°45'01.65\"", kRead, 0, "503101.65"},
    {"3540°", kRead, 0, "12744000"},
    {"0000000000000000000035°", kRead, 0, "126000"},
    {"123456789012345678901234567890°", kRead, 0, "444444440444444444044444444404000"},
    {"99999999999999999°59'59.9\"", kRead, 0, "359999999999999999999.9"},
    {"35°44'5.400000000000000000000000\"", kRead, 0, "128645.4"},
    {"35°44'5.4000000000000000000000001\"", kRead, 0, "128645.4000000000000000000000001"},

    // Nothing there.
    {"", Fault::PositionEmpty, 0, nullptr},
    {"   ", Fault::PositionEmpty, 0, nullptr},
    {"\t\u3000 ", Fault::PositionEmpty, 0, nullptr},

    // Packed degrees, minutes and seconds, or decimal degrees: nobody can tell.
    {"3540", Fault::PackedNumber, 0, nullptr},
    {"354030.5", Fault::PackedNumber, 0, nullptr},
    {"1394030", Fault::PackedNumber, 0, nullptr},
    {"+1394030.25", Fault::PackedNumber, 0, nullptr},
    {" -3540", Fault::PackedNumber, 1, nullptr},
    {"0035.5", Fault::PackedNumber, 0, nullptr},

    // Minutes and seconds of 60 or more, at the number.
    {"35°60'", Fault::MinutesRange, 4, nullptr},
    {"35°60.0'", Fault::MinutesRange, 4, nullptr},
    {"35°60", Fault::MinutesRange, 4, nullptr},
    {"35°100'", Fault::MinutesRange, 4, nullptr},
    {"35°0060'", Fault::MinutesRange, 4, nullptr},
    {"35°60'x", Fault::MinutesRange, 4, nullptr},
    {"35° 60′", Fault::MinutesRange, 5, nullptr},
    {"35度60分", Fault::MinutesRange, 5, nullptr},
    {"35°59'60\"", Fault::SecondsRange, 7, nullptr},
    {"35°59'60", Fault::SecondsRange, 7, nullptr},
    {"35°59'60.5''", Fault::SecondsRange, 7, nullptr},
    {"35°60\"", Fault::SecondsRange, 4, nullptr},
    {"35°60''", Fault::SecondsRange, 4, nullptr},

    // Anything else: the first unit that cannot be there.
    {"x", Fault::PositionSyntax, 0, nullptr},
    {"inf", Fault::PositionSyntax, 0, nullptr},
    {"N35", Fault::PositionSyntax, 0, nullptr},
    {"−35.5", Fault::PositionSyntax, 0, nullptr},          // U+2212
    {"35x", Fault::PositionSyntax, 2, nullptr},
    {"35N", Fault::PositionSyntax, 2, nullptr},
    {"35,5", Fault::PositionSyntax, 2, nullptr},
    {"35-", Fault::PositionSyntax, 2, nullptr},
    {"1,000", Fault::PositionSyntax, 1, nullptr},
    {"0x10", Fault::PositionSyntax, 1, nullptr},
    {"35.5.5", Fault::PositionSyntax, 4, nullptr},
    {"35 x", Fault::PositionSyntax, 3, nullptr},            // "35 " is a position so far
    {"35 44", Fault::PositionSyntax, 3, nullptr},
    {"35. 5", Fault::PositionSyntax, 4, nullptr},
    {"35 °", Fault::PositionSyntax, 3, nullptr},
    {"35°44 '", Fault::PositionSyntax, 7, nullptr},
    {"- 35", Fault::PositionSyntax, 1, nullptr},            // "- " begins no position
    {"--35", Fault::PositionSyntax, 1, nullptr},
    {"+-35", Fault::PositionSyntax, 1, nullptr},
    {"-", Fault::PositionSyntax, 1, nullptr},
    {".", Fault::PositionSyntax, 1, nullptr},
    {"+.", Fault::PositionSyntax, 2, nullptr},
    {"-.e1", Fault::PositionSyntax, 2, nullptr},
    {"35e", Fault::PositionSyntax, 3, nullptr},
    {"35e+", Fault::PositionSyntax, 4, nullptr},
    {"35e ", Fault::PositionSyntax, 3, nullptr},
    {"35e 1", Fault::PositionSyntax, 3, nullptr},
    {"35ee1", Fault::PositionSyntax, 3, nullptr},
    {"35e1.5", Fault::PositionSyntax, 4, nullptr},
    {"35e1 x", Fault::PositionSyntax, 5, nullptr},
    {"1e1001", Fault::PositionSyntax, 5, nullptr},
    {"1e-1001", Fault::PositionSyntax, 6, nullptr},
    {"1e99999", Fault::PositionSyntax, 5, nullptr},
    {"35e1°", Fault::PositionSyntax, 4, nullptr},           // no exponent with marks
    {"35°44'5e1\"", Fault::PositionSyntax, 8, nullptr},
    {"44'", Fault::PositionSyntax, 2, nullptr},             // degrees come first
    {"44'30\"", Fault::PositionSyntax, 2, nullptr},
    {"44\"", Fault::PositionSyntax, 2, nullptr},
    {"35''", Fault::PositionSyntax, 2, nullptr},
    {"35′′", Fault::PositionSyntax, 2, nullptr},
    {"35分", Fault::PositionSyntax, 2, nullptr},
    {"35.5°30'", Fault::PositionSyntax, 6, nullptr},        // a fraction only in the last number
    {"35.5° 30'", Fault::PositionSyntax, 7, nullptr},
    {"35°44.5'30\"", Fault::PositionSyntax, 9, nullptr},
    {"35°44'30\"5", Fault::PositionSyntax, 10, nullptr},    // nothing after the seconds
    {"35°44'30\" 5", Fault::PositionSyntax, 11, nullptr},
    {"35°44'5.4\"\"", Fault::PositionSyntax, 11, nullptr},
    {"35°44'5.4\" N", Fault::PositionSyntax, 12, nullptr},
    {"35°44'°", Fault::PositionSyntax, 7, nullptr},          // marks in order, each once
    {"35°°", Fault::PositionSyntax, 4, nullptr},
    {"35°5\"44'", Fault::PositionSyntax, 6, nullptr},
    {"35°44′'", Fault::PositionSyntax, 9, nullptr},          // ′' is no pair
    {"35°-44'", Fault::PositionSyntax, 4, nullptr},
    {"３５ｘ", Fault::PositionSyntax, 6, nullptr},
    {"35\U0001F600", Fault::PositionSyntax, 2, nullptr},
    {"35\xff", Fault::PositionSyntax, 2, nullptr},           // not UTF-8
    {"35\xE3\x80", Fault::PositionSyntax, 2, nullptr},       // U+3000 cut short
    {"35°44'5.4\"\xC0\x80", Fault::PositionSyntax, 11, nullptr},
    {"35.681236\xff", Fault::PositionSyntax, 9, nullptr},
    {"35.68e", Fault::PositionSyntax, 6, nullptr},
};
// clang-format on

// Each form read as UTF-8 and as UTF-16: the same fault at the same character, or the same value.
TEST(PositionText, Grammar)
{
    for (const GrammarCase& c : kGrammar) {
        const std::string_view text(c.text);
        SCOPED_TRACE(text);
        const std::u16string wide = mesh::fromUtf8(text);
        const std::size_t wideAt = mesh::fromUtf8(text.substr(0, c.at)).size();
        const AngleRead narrow = readAngle(text);
        const AngleRead utf16 = readAngle(std::u16string_view(wide));
        EXPECT_EQ(narrow.fault.fault, c.fault);
        EXPECT_EQ(utf16.fault.fault, c.fault);
        if (c.fault != Fault::None) {
            EXPECT_EQ(narrow.fault.at, c.at);
            EXPECT_EQ(utf16.fault.at, wideAt);
            continue;
        }
        const auto expected = readDecimal(c.seconds);
        ASSERT_TRUE(expected);
        EXPECT_EQ(compare(narrow.angle.seconds, *expected), 0) << narrow.angle.seconds.text();
        EXPECT_EQ(compare(utf16.angle.seconds, *expected), 0) << utf16.angle.seconds.text();
    }
}

// Exact arithmetic costs the square of a number's digits, so a number past the bound is refused
// before any: at its first unit, in either width. Zeros at either end are no digits to it.
TEST(PositionText, NumbersPastTheBoundAreRefusedUnread)
{
    const std::size_t most = mesh::exact::kMostSignificantDigits;
    struct Case {
        std::string text;
        Fault fault;
        std::size_t at;
    };
    const Case cases[] = {
        {"35." + std::string(most - 2, '1'), Fault::None, 0},
        {"35." + std::string(most - 1, '1'), Fault::DigitsTooMany, 0},
        {" -35." + std::string(most, '7'), Fault::DigitsTooMany, 2}, // the sign is no digit of it
        {"35.5" + std::string(3 * most, '0'), Fault::None, 0},
        {"0." + std::string(3 * most, '0') + "35", Fault::None, 0},
        {"35.5" + std::string(most, '0') + "1", Fault::DigitsTooMany, 0}, // zeros between digits count
        {"35°44'5." + std::string(most, '4') + "\"", Fault::DigitsTooMany, 7},
        {"35°" + std::string(most + 1, '1') + "'", Fault::DigitsTooMany, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " bytes)");
        const AngleRead narrow = readAngle(c.text);
        const std::u16string wide = mesh::fromUtf8(c.text);
        const AngleRead utf16 = readAngle(std::u16string_view(wide));
        EXPECT_EQ(narrow.fault.fault, c.fault);
        EXPECT_EQ(utf16.fault.fault, c.fault);
        if (c.fault != Fault::None) {
            EXPECT_EQ(narrow.fault.at, c.at);
            EXPECT_EQ(utf16.fault.at, mesh::fromUtf8(std::string_view(c.text).substr(0, c.at)).size());
        }
    }
    // The count the box and GeoJSON readers ask for.
    for (const auto& [text, digits] : std::initializer_list<std::pair<std::string_view, std::size_t>>{
             {"0", 0}, {"-0.000", 0}, {"35", 2}, {"3500", 2}, {"0.0035", 2}, {"35.05", 4}, {"1.5e300", 2},
             {"+100.001e-5", 6}, {".5", 1}, {"5.", 1}})
        EXPECT_EQ(mesh::exact::significantDigits(text), digits) << text;
}

// Plain decimal degrees, however many digits and zeros they have, read to the same digits and
// exponent whether or not blanks surround them (the everyday text is read on a shorter way).
TEST(PositionText, PlainDecimalsKeepTheirForm)
{
    std::mt19937_64 rng(5);
    std::vector<std::string> texts = {"0", "-0", "+0.0", "5.", "35.5", "35.50", "035.500", "999.999999999999",
                                      "0.000000000001", "0.0000000000001", "35.681236", "-139.767125"};
    for (int i = 0; i < 3000; ++i) {
        std::string t = i % 7 == 0 ? "-" : i % 11 == 0 ? "+" : "";
        for (std::uint64_t k = 1 + rng() % 3; k > 0; --k)
            t += static_cast<char>('0' + rng() % 10);
        if (rng() % 8 != 0) {
            t += '.';
            for (std::uint64_t k = rng() % 16; k > 0; --k)
                t += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        const AngleRead plain = readAngle(std::string_view(t));
        const AngleRead blanks = readAngle(std::string_view(" " + t + " "));
        const std::u16string wide = mesh::fromUtf8(t);
        const AngleRead utf16 = readAngle(std::u16string_view(wide));
        ASSERT_EQ(blanks.fault.fault, Fault::None);
        for (const AngleRead* r : {&plain, &utf16}) {
            ASSERT_EQ(r->fault.fault, Fault::None);
            EXPECT_EQ(r->angle.seconds.digits, blanks.angle.seconds.digits) << r->angle.seconds.text();
            EXPECT_EQ(r->angle.seconds.exponent, blanks.angle.seconds.exponent);
        }
        // The same degrees in machine integers, and the same floors, up to twelve decimals.
        const auto degrees = readPlainDegrees(t);
        const std::size_t point = t.find('.');
        ASSERT_EQ(degrees.has_value(), point == std::string::npos || t.size() - point - 1 <= 12);
        if (!degrees)
            continue;
        const auto sameFloor = [&]<std::int64_t PerDegree>() {
            const auto floor = floorTimes<PerDegree>(*degrees);
            ASSERT_TRUE(floor);
            EXPECT_EQ(mesh::exact::Int(*floor), floorTimes(blanks.angle, PerDegree)) << PerDegree;
        };
        sameFloor.operator()<360000>();
        sameFloor.operator()<720000>();
        sameFloor.operator()<960>();
        sameFloor.operator()<640>();
        sameFloor.operator()<1>();
        sameFloor.operator()<7>();
        sameFloor.operator()<3600000000>();
    }
    // Among them a byte that is no digit in each place of a group of four decimals, just below
    // "0" and just above "9".
    for (const char* other : {"", " 35.5", "35.5 ", "3540", "0035.5", "35.5e0", "35°", ".5", "35.1234567890123", "-",
                              "+-35", "35,5", "３５．５", "35./234", "35.1:34", "35.12/4", "35.123:", "35.1234/678",
                              "35.12345:78", "35.12\xff" "45", "35.1234567\x80"})
        EXPECT_FALSE(readPlainDegrees(other)) << other;
}

// floor(degrees × cells per degree) on and beside cell edges, where a position rounded to a double
// could land in the neighbouring cell.
TEST(PositionText, FloorTimes)
{
    struct Case {
        const char* text;
        std::int64_t perDegree;
        const char* floor;
    };
    const Case cases[] = {
        {"35°40'00\"", 960, "34240"},
        {"35.6666666", 960, "34239"},
        {"35.66666666666666666666666667", 960, "34240"},
        {"35.666666666666666666666666666", 960, "34239"},
        {"-35°40'", 960, "-34240"},
        {"-35.6666666", 960, "-34240"},
        {"-0.0000001", 960, "-1"},
        {"0.0000001", 960, "0"},
        {"0", 960, "0"},
        {"139°45'", 640, "89440"},
        {"35°44'5.4\"", 360000, "12864540"},
        {"35°44'5.4\"", 120, "4288"},
        {"35°4'30\"", 120, "4209"},
        {"35.075", 120, "4209"},
        {"3.5e1", 960, "33600"},
        {"1e30", 960, "960000000000000000000000000000000"},
        {"-1e-30", 960, "-1"},
        {"139.767125", std::numeric_limits<std::int64_t>::max(), "1289124192396586057063"},
        {"35.666666666666", 360000, "12839999"},  // twelve decimals: the hundredths in machine integers
        {"35.666666666666", 960, "34239"},
        {"199.999999999999", 640, "127999"},
        {"35.5", -960, "-34080"},
        {"35.6666666", -960, "-34240"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floorTimes(read(c.text), c.perDegree).text(), c.floor) << c.text << " x " << c.perDegree;
    }
}

// The standard (third-level) cells of two positions, from exact floors: 120 rows and 80 columns
// per degree, columns from 100° E. 35°4'30" lies exactly on a row edge and belongs to the cell
// north of it.
TEST(PositionText, StandardCells)
{
    using namespace mesh::grid;
    struct Case {
        const char* latitude;
        const char* longitude;
        const char* code;
    };
    const Case cases[] = {
        {"35°44'5.4\"", "139°29'57.5\"", "53394389"},
        {"35°4'30\"", "139°29'57.5\"", "52394399"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const Angle lat = read(c.latitude);
        const Angle lon = read(c.longitude);
        const Cell standard{Level::Standard, *floorTimes(lat, 120).toInt64(), *floorTimes(lon, 80).toInt64() - 8000};
        EXPECT_EQ(codeOf(standard), c.code);
        // The eighth cell of the same position lies in it.
        const Cell eighth{Level::Eighth, *floorTimes(lat, 960).toInt64(), *floorTimes(lon, 640).toInt64() - 64000};
        EXPECT_EQ(parentOf(eighth, Level::Standard).cell, standard);
    }
}

// The nearest double to the exact degrees, against the compiler's correctly rounded reading of
// a literal with enough digits; ties go to the even neighbour, in decimal and marked forms.
TEST(PositionText, NearestDegrees)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double degrees;
    };
    const Case cases[] = {
        {"35.681236", 35.681236},
        {"139.767125", 139.767125},
        {"0.1", 0.1},
        {"3.5e1", 35.0},
        {"1.5e15", 1.5e15},
        {"1.23456789e20", 1.23456789e20},
        {"9.87654321e21", 9.87654321e21},
        {"3.14159265e19", 3.14159265e19},
        {"35°44'5.4\"", 35.734833333333333333333333333333333333},
        {"139°45'01.65\"", 139.75045833333333333333333333333333333},
        {"-139°45'01.65\"", -139.75045833333333333333333333333333333},
        {"35.6812361234567891234", 35.6812361234567891234},
        // 2^53 + 1 tenths of a second: one more and the digits are no exact double.
        {"250199979298°21'39.3\"", 250199979298.36091666666666666666666667},
        // 1 + 2^-53, halfway between 1 and the next double: to 1. Then 1 + 3 × 2^-53: to 1 + 2^-51.
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"-1.00000000000000011102230246251565404236316680908203125", -1.0},
        {"1.000000000000000111022302462515654042363166809082031249", 1.0},
        {"1.000000000000000111022302462515654042363166809082031251", 1.0000000000000002220446049250313},
        {"1.00000000000000033306690738754696212708950042724609375",
         1.000000000000000444089209850062616169452667236328125},
        // The same tie, 3600 × 2^-53 seconds above 1°.
        {"1°0'0.0000000000003996802888650563545525074005126953125\"", 1.0},
        // 2^53 + 1 and 2^53 + 3 degrees: halfway, to the even significand.
        {"9007199254740993°", 9007199254740992.0},
        {"9007199254740995°", 9007199254740996.0},
        {"3e-324", 4.9406564584124654e-324},
        {"2e-324", 0.0},
        {"1e-1000", 0.0},
        {"-1e-1000", -0.0},
        {"1e1000", kInf},
        {"-1e1000", -kInf},
        {"0", 0.0},
        {"-0", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const double x = nearestDegrees(read(c.text));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(c.degrees)) << x;
    }

    // Angles that other code makes, not from a text: the seconds need not be a multiple of 3600
    // when the exponent is positive, and a product of two exact doubles may round.
    struct Made {
        std::int64_t digits;
        std::int64_t exponent;
        double degrees;
    };
    const Made made[] = {
        {7717025093, 9, 2143618081388889.0},
        {190525687623, 7, 529238021175000.0},
        {6504230118108126, 3, 1806730588363368.2},
        {-6504230118108126, 3, -1806730588363368.2},
    };
    for (const Made& m : made) {
        const double x = nearestDegrees(Angle{Decimal{m.digits, m.exponent}});
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(m.degrees))
            << m.digits << "e" << m.exponent;
    }
}

// The writer's forms, each read back to the same angle.
TEST(PositionText, AngleText)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"35.681236", "35.681236"},
        {"-35.5", "-35.5"},
        {"35°30'", "35.5"},
        {"0°0'0.0036\"", "0.000001"},
        {"999.9", "999.9"},
        {"0", "0"},
        {"3540°", "3540°"},
        {"3540.5°", "3540.5°"},
        {"-1234.25°", "-1234.25°"},
        {"35°44'5.4\"", "35°44'5.4\""},
        {"-139°29'57.5\"", "-139°29'57.5\""},
        {"35°20'", "35°20'0\""},
        {"35°0'0.5\"", "35°0'0.5\""},
        {"-0°0'1\"", "-0°0'1\""},
        {"123456789012345678901234567890°0'1\"", "123456789012345678901234567890°0'1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const Angle a = read(c.in);
        const std::string text = angleText(a);
        EXPECT_EQ(text, c.out);
        EXPECT_EQ(compare(read(text).seconds, a.seconds), 0);
    }
}

} // namespace
