// convert --jis and count read a position the same way: for every text in one table, both find
// the same cell, or both refuse it with the same words.
#include "tests/cli/memory_io.h"

#include <gtest/gtest.h>

namespace mesh::cli::test {
namespace {

// Each row goes through both commands on one in-memory p.csv. Status and messages are compared
// with each other first, then with the row's expected result.
TEST(PositionAgreement, ConvertAndCountReadEveryTextAlike)
{
    // A null code marks a row that both commands must refuse.
    struct Case { const char* latitude; const char* longitude; const char* code; };
    // Rows that spell one position differently share a code: 35°44'5.4" is 35.73483, and 35.73483
    // × 1.5 = 53.602 gives the 53 of 53394389.
    const Case cases[] = {
        {"35.681236", "139.767125", "53394611"},
        {"3.5681236e1", "139.767125", "53394611"},
        {"+35.681236", " 139.767125 ", "53394611"},
        {"35°44'5.4\"", "139°29'57.5\"", "53394389"},
        {"35°4'30\"", "139°29'57.5\"", "52394399"},
        {"35度44分5.4秒", "139度29分57.5秒", "53394389"},
        {"３５°４４'５．４\"", "１３９°２９'５７．５\"", "53394389"},
        {"35°44′5.4″", "139°29′57.5″", "53394389"},
        {"35°44'5.4''", "139°29'57.5''", "53394389"},
        {"35°40'", "139°45'", "53394600"},        // a corner: the cell north-east of it
        {"35.666666666666666666", "139.75", "53393690"}, // just south of 35°40′, on 139°45′
        {"37°12'25.52\"", "139°25'51.02\"", "55396344"},
        {"35°60'00\"", "139°00'00\"", nullptr},
        {"35°00'60\"", "139°00'00\"", nullptr},
        {"354030.5", "139.5", nullptr},
        {"35.5", "1394030", nullptr},
        {"", "139.5", nullptr},
        {"35.5", "x", nullptr},
        {"35 30", "139.5", nullptr},
        {"-35.5", "139.5", nullptr},
        {"5.5", "139.5", nullptr},
        {"35.5", "200", nullptr},
        {"１e999", "139.5", nullptr},
    };
    // The seconds mark is itself a double quote, so it is doubled inside the quoted field: 5.4"
    // becomes "5.4""".
    const auto quoted = [](std::string s) {
        std::string out = "\"";
        for (const char c : s)
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latitude) + " " + c.longitude);
        MemoryIo io;
        io.files["p.csv"] = quoted(c.latitude) + "," + quoted(c.longitude) + "\n";

        const int converted = io.run({"convert", "--levels=3", "p.csv"});
        // Copied before count runs, because io.out is read below as the output of count alone.
        const std::string convertOut = io.out;
        const std::string convertErr = withoutSummary(io.err);
        const int counted = io.run({"count", "--level=3", "p.csv"});
        EXPECT_EQ(converted, counted);
        EXPECT_EQ(convertErr, withoutSummary(io.err));
        if (c.code) {
            EXPECT_EQ(converted, 0) << convertErr;
            // Level 3 is the only level asked for, so the record ends in its code: eight digits
            // and the line feed make 9.
            EXPECT_EQ(convertOut.substr(convertOut.size() - 9), std::string(c.code) + "\n");
            EXPECT_EQ(io.out, "code,count\n" + std::string(c.code) + ",1\n");
        } else {
            EXPECT_EQ(converted, 1);
            // Without this, two runs that failed alike for some other reason would pass.
            EXPECT_NE(convertErr.find("不正データです"), std::string::npos);
        }
    }
}

} // namespace
} // namespace mesh::cli::test
