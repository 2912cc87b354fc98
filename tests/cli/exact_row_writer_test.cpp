// The added columns written straight as bytes against RowConverter's texts quoted one by one:
// for every choice of the controls, chosen levels and delimiters that need quotes or not, the same
// bytes, or nothing written and the record left to RowConverter; and the rows that the direct way
// is for do take it.
#include "cli/exact_row_writer.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mesh::cli {
namespace {

// What convert writes after a record from RowConverter's texts.
std::string quotedTexts(RowConverter& converter, bool chosenLevels, std::string_view lat, std::string_view lon,
                        std::string_view elv, char delimiter, RowFault& fault)
{
    // convert has to run first: it fills row and fault, and levelCodes is read from the same
    // converter afterwards. On a fault the returned text means nothing, and the tests compare it
    // only when there is none.
    RowView row;
    fault = converter.convert(fromUtf8(lat), fromUtf8(lon), fromUtf8(elv), row);
    std::string out;
    // With chosen levels only the first four texts come from the row; the codes that would follow
    // are replaced by those of levelCodes.
    for (std::size_t i = 0; i < (chosenLevels ? 4 : row.size()); ++i) {
        // The delimiter goes before each field, the first one too, since the columns continue a
        // record that is already written.
        out += delimiter;
        appendField(out, row[i], delimiter);
    }
    if (chosenLevels)
        for (const std::u16string& code : converter.levelCodes()) {
            out += delimiter;
            appendField(out, code, delimiter);
        }
    return out;
}

// The outcome of one write: whether the writer took the row, and what it added behind the bytes
// already in the buffer. A refusal must come with empty bytes, because the record is then left to
// RowConverter and a partial row would stay in the output.
struct Written {
    bool direct;
    std::string bytes;
};

Written direct(ExactRowWriter& writer, std::string_view lat, std::string_view lon, std::string_view elv)
{
    ByteBuffer out;
    // Stands for a record already in the buffer. Its six letters must still be there after write,
    // whether the row was taken or refused, and are cut off again below.
    out.append("record");
    const bool direct = writer.write(lat, lon, elv, out);
    std::string bytes(out.view());
    EXPECT_EQ(bytes.substr(0, 6), "record");
    return {direct, bytes.substr(6)};
}

// Several texts lie just beside thirds of a degree: 6.666666666666 and 6.666666666667 on either
// side of 20/3, the 66.666… pair around 200/3, the 35.666… pair around 107/3. Others differ in
// form, such as signs, spaces, leading zeros, exponents, fullwidth digits and a last byte that no
// UTF-8 contains.
const char* const kLatitudes[] = {
    "35.681236", "35.025", "35.6666666666666", "35.666666666667", "35.6812360000001", "35.0", "35", "7.",
    "6.666666666667", "6.666666666666", "66.666666666666", "66.666666666667", "89.999999999999", "90", "0",
    "-35.5", "-0", "+35.5", " 35.5 ", "035.681236", "0035.5", "3540", "35°44'5.4\"", "35°40'", "35度44分5.4秒",
    "３５．５", "3.5681236e1", "35.5e-999", "1e3", "35.5.", "", "x", "35.681236\xff",
};
// 109.999999999999 and 110 stand on either side of the western limit of the coded area;
// 199.999999999999 and 200 do the same at 200 degrees.
const char* const kLongitudes[] = {
    "139.767125", "139.0125", "139.75", "100.0", "109.999999999999", "110", "199.999999999999", "200",
    "-139.5", "139°45'01.65\"", "1394030", "１３９．７６７１２５", "139.7e0", "",
};
const char* const kElevations[] = {
    "", "0", "1137", " 1137 ", "\t40\r", "0012", "99", "100", "7999", "8000", "9999", "999999999", "1000000000",
    "1137.5", "1136.5", "-150", "1e3", "+12", "12a", "\u30001137", "3776.24",
};

TEST(ExactRowWriter, WritesRowConvertersTextsQuoted)
{
    const std::vector<grid::Level> chosen = {grid::Level::Eighth, grid::Level::Twofold, grid::Level::First,
                                             grid::Level::Fivefold, grid::Level::Standard};
    // The picks use the remainder of the raw output and no distribution, so the same rows come up
    // with every standard library.
    std::mt19937_64 rng(7);
    int directRows = 0;
    for (const bool decimal : {true, false})
        for (int format = 0; format <= 3; ++format)
            for (const bool line : {true, false})
                for (const bool ext : {true, false})
                    for (const bool tokyo : {false, true})
                        for (const bool levels : {false, true})
                            for (const char delimiter : {',', '\t', ';', '.', '5', 'N', '\''}) {
                                // The second setting stays true, since the writer leaves the
                                // windows' own codes alone, as the last test checks. The
                                // delimiters '.', '5', 'N' and '\'' can occur in the written texts
                                // themselves and so force quotes.
                                const ConvertSettings s{decimal, true, static_cast<LineFormat>(format), line,
                                                        ext, tokyo};
                                const std::vector<grid::Level> l = levels ? chosen : std::vector<grid::Level>{};
                                // Converter and writer are each reused for 40 rows, so anything
                                // one row leaves behind can show in the next. Over the 896
                                // combinations that makes 35840 rows.
                                RowConverter converter(s, l);
                                ExactRowWriter writer(s, l, delimiter);
                                for (int i = 0; i < 40; ++i) {
                                    const char* lat = kLatitudes[rng() % std::size(kLatitudes)];
                                    const char* lon = kLongitudes[rng() % std::size(kLongitudes)];
                                    const char* elv = kElevations[rng() % std::size(kElevations)];
                                    SCOPED_TRACE(std::string(lat) + " | " + lon + " | " + elv + " | format " +
                                                 char('0' + format) + " delimiter " + delimiter);
                                    RowFault fault = RowFault::None;
                                    const std::string expected =
                                        quotedTexts(converter, levels, lat, lon, elv, delimiter, fault);
                                    const Written w = direct(writer, lat, lon, elv);
                                    // A faulty row must be refused, and a good row may be; either
                                    // way nothing may have been written. As a refusal passes here,
                                    // the bytes are compared only for rows that were taken.
                                    if (fault != RowFault::None || !w.direct) {
                                        EXPECT_FALSE(w.direct);
                                        EXPECT_EQ(w.bytes, "");
                                        continue;
                                    }
                                    ++directRows;
                                    EXPECT_EQ(w.bytes, expected);
                                }
                            }
    // Without this the test would also pass with a writer that refused everything.
    EXPECT_GT(directRows, 0);
}

// Random positions over the whole coded area in plain decimals of any length, and whole metres:
// every one is written directly, as RowConverter would.
TEST(ExactRowWriter, PlainDecimalsAndWholeMetresAreWrittenDirectly)
{
    std::mt19937_64 rng(13);
    const auto decimalText = [&rng](std::int64_t lo, std::int64_t hi) {
        // hi itself is never drawn: 7 and 66 give whole degrees from 7 to 65, and decimals keep
        // the value below 66.
        const std::int64_t whole = lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo));
        std::string t;
        for (std::int64_t w = whole; w > 0 || t.empty(); w /= 10)
            t.insert(t.begin(), static_cast<char>('0' + w % 10));
        const std::uint64_t decimals = rng() % 13;
        // With no decimals about half the texts still get a point, so both "35" and "35." occur.
        // Otherwise up to twelve decimals follow.
        if (decimals > 0 || rng() % 2 == 0)
            t += '.';
        for (std::uint64_t k = 0; k < decimals; ++k)
            t += static_cast<char>('0' + rng() % 10);
        return t;
    };
    for (const LineFormat format : {LineFormat::Marked, LineFormat::Packed, LineFormat::DecimalDegrees}) {
        const ConvertSettings s{true, true, format, true, true, false};
        RowConverter converter(s);
        ExactRowWriter writer(s, {}, ',');
        for (int i = 0; i < 3000; ++i) {
            const std::string lat = decimalText(7, 66);
            const std::string lon = decimalText(100, 200);
            std::string elv;
            // None to five digits, so the elevation may be empty or have leading zeros, as in
            // "00012".
            for (std::uint64_t k = rng() % 6; k > 0; --k)
                elv += static_cast<char>('0' + rng() % 10);
            SCOPED_TRACE(lat + "," + lon + "," + elv);
            RowFault fault = RowFault::None;
            const std::string expected = quotedTexts(converter, false, lat, lon, elv, ',', fault);
            const Written w = direct(writer, lat, lon, elv);
            // Whole degrees from 100 to 109 are drawn too, about one row in ten. This is the only
            // fault allowed; any other stops the test at the check below.
            if (fault == RowFault::Area) { // west of 110° E
                EXPECT_FALSE(w.direct);
                continue;
            }
            ASSERT_EQ(fault, RowFault::None);
            // Stricter than the table test: a refusal of a good row is a failure here.
            ASSERT_TRUE(w.direct);
            EXPECT_EQ(w.bytes, expected);
        }
    }
}

// The windows' own codes come from doubles: never written here.
TEST(ExactRowWriter, LeavesTheWindowsCodesToRowConverter)
{
    // Apart from the second setting, this is a row of the kind the test above requires to be
    // written directly, so the refusal comes from that setting alone.
    ExactRowWriter writer({true, false, LineFormat::Marked, true, true, false}, {}, ',');
    EXPECT_FALSE(direct(writer, "35.681236", "139.767125", "40").direct);
}

} // namespace
} // namespace mesh::cli
