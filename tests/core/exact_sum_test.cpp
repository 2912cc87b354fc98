// exact::readSumValue and exact::Sum: the values a table's column holds as people and
// spreadsheets write them, and sums that keep every digit, short ones short.
#include "core/exact_sum.h"
#include "core/position_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace mesh::exact {
namespace {

// The sum of the fields as text: empty when none was a number.
std::string sumOf(std::initializer_list<std::string> fields)
{
    SumFieldScratch scratch;
    Sum sum;
    for (const std::string& f : fields)
        sum.add(readSumValue(f, scratch));
    return sum.text();
}

TEST(ReadSumValue, NumbersAsTablesWriteThem)
{
    struct Case {
        std::string field;
        std::optional<std::string> value; // the sum of the field alone; none when it is missing
    };
    const std::optional<std::string> missing;
    const Case cases[] = {
        {"1", "1"},
        {"-2.5", "-2.5"},
        {"+7", "7"},
        {" 5\t", "5"},
        {"0.1", "0.1"},
        {"1e3", "1000"},
        {"-1e2", "-100"},
        {"1e-1000", "0." + std::string(999, '0') + "1"},
        {"9223372036854775807", "9223372036854775807"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        // Thousands separators: groups of three after a first group of one to three digits,
        // an optional fraction, no exponent.
        {"1,327", "1327"},
        {"12,345,678.5", "12345678.5"},
        {"-1,000", "-1000"},
        {"+1,000", "1000"},
        {"1,000,000", "1000000"},
        {"999", "999"},
        {"12,345e1", missing},
        {"1,32", missing},
        {"1234,567", missing},
        {"0,5", missing}, // a decimal comma, not thousands
        {",123", missing},
        {"1,,000", missing},
        {"012,345", missing},
        // Full-width digits, sign, point and comma by the coordinate reader's images; the
        // ideographic space is a blank.
        {"１，３２７", "1327"},
        {"－２．５", "-2.5"},
        {"\u3000３\u3000", "3"},
        {"１ｅ３", "1000"},
        // Blank or no number.
        {"", missing},
        {"  ", missing},
        {"\u3000", missing},
        {"abc", missing},
        {"x", missing},
        {"-", missing},
        {"35°", missing},
        {"１＇", missing}, // the reader's minute mark has an image, but no number has it
        {"\xff", missing}, // no UTF-8
        {"3\xe3\x80", missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        SumFieldScratch scratch;
        const SumValue v = readSumValue(c.field, scratch);
        EXPECT_EQ(v.missing, !c.value);
        EXPECT_EQ(sumOf({c.field}), c.value.value_or(""));
    }
}

// Three values of a column as the command's sums take them: those that are no number are left
// out, and a sum of none is missing itself.
TEST(Sum, LeavesOutValuesThatAreMissing)
{
    struct Case {
        std::initializer_list<std::string> values;
        const char* sum;
    };
    const Case cases[] = {
        {{"1", "2", "3"}, "6"},
        {{"1,327", "12,345,678.5", "-1,000"}, "12346005.5"},
        {{"+1,000", "1,000,000", "999"}, "1001999"},
        {{"１，３２７", "－２．５", "\u3000"}, "1324.5"},
        {{"", "  ", "5"}, "5"},
        {{"abc", "1e3", "12,345e1"}, "1000"},
        {{"7", "1,32", "1234,567"}, "7"},
        {{"0,5", ",123", "1,,000"}, ""},
        {{"", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.values.begin());
        EXPECT_EQ(sumOf(c.values), c.sum);
    }
    Sum none;
    EXPECT_FALSE(none.seen());
    EXPECT_EQ(none.text(), "");
    SumFieldScratch scratch;
    none.add(readSumValue("x", scratch));
    EXPECT_FALSE(none.seen());
}

TEST(Sum, ExactBeyondDoublesAndMachineIntegers)
{
    struct Case {
        std::initializer_list<std::string> values;
        std::string sum;
    };
    const Case cases[] = {
        // A longer fraction later rescales the sum so far.
        {{"0.1", "0.2", "0.0000000000000000000001", "-1e2"}, "-99.6999999999999999999999"},
        // 2 × (2^63 − 1) + 10^18 − 1 − (10^18 − 1): past 64 bits and back.
        {{"9223372036854775807", "9223372036854775807", "999999999999999999", "-999999999999999999.000"},
         "18446744073709551614"},
        // 900000000000000000 is near the machine integer's top: five decimals after it rescale
        // it beyond 64 bits, exactly.
        {{"900000000000000000", "0.00001"}, "900000000000000000.00001"},
        {{"1e-1000", "2"}, "2." + std::string(999, '0') + "1"},
        // The unit is the first value's: a whole number with trailing zeros sums in thousands,
        // and a finer value after it rescales.
        {{"1e5", "3"}, "100003"},
        {{"-2.5e3"}, "-2500"},
        {{"5e3", "5e3"}, "10000"},
        {{"1e3", "0.5", "1e-2"}, "1000.51"},
        {{"-9223372036854775808", "-1"}, "-9223372036854775809"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sum.substr(0, 40));
        EXPECT_EQ(sumOf(c.values), c.sum);
    }
}

// A whole number of many zeros alone keeps the sum as short as its text: its exponent is the
// sum's unit, so neither the sum nor its text has to handle 300,000 digits one by one.
TEST(Sum, AWholeNumberOfManyZerosStaysInItsOwnUnit)
{
    const std::string big = "53" + std::string(300000, '0');
    SumFieldScratch scratch;
    Sum sum;
    sum.add(readSumValue(big, scratch));
    const Decimal value = sum.value();
    EXPECT_EQ(value.digits, Int(53));
    EXPECT_EQ(value.exponent, 300000);
    EXPECT_EQ(sum.text(), big);
}

// The full-width forms a sum's value takes are those the coordinate reader takes, one table.
TEST(ReadSumValue, TakesTheCoordinateReadersFullWidthForms)
{
    for (char32_t c = 0xFF01; c <= 0xFF5E; ++c) {
        const char image = position::fullWidthImage(c);
        ASSERT_EQ(static_cast<char32_t>(static_cast<unsigned char>(image)), c - 0xFEE0);
        // "3" and the form, as UTF-8, against "3" and its image.
        std::string wide = "3";
        wide += static_cast<char>(0xE0 | (c >> 12));
        wide += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        wide += static_cast<char>(0x80 | (c & 0x3F));
        const std::string ascii = std::string("3") + image;
        SCOPED_TRACE(ascii);
        EXPECT_EQ(sumOf({wide}), sumOf({ascii}));
        EXPECT_EQ(position::readAngle(wide).fault.fault, position::readAngle(ascii).fault.fault);
    }
    EXPECT_EQ(position::fullWidthImage(U'\u3000'), ' ');
    EXPECT_EQ(position::fullWidthImage(U'\uFF00'), '\0');
    EXPECT_EQ(position::fullWidthImage(U'\uFF5F'), '\0');
    EXPECT_EQ(position::fullWidthImage(U'°'), '\0');
}

} // namespace
} // namespace mesh::exact
