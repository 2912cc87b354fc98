// The columns of convert and count found in a header: by number, by name, or the message for a
// name the header lacks.
#include "cli/columns.h"

#include "core/text.h"

#include <gtest/gtest.h>

namespace mesh::cli {
namespace {

// Numbers count from one and the fields found from zero, so number(2) is expected to give field 1.
// The name stays empty.
Column number(std::size_t n) { return {n, {}}; }
// The number 0 marks a column chosen by name, since numbers start at one. A Column{} with neither
// number nor name stands for an option not given and gives kNoColumn.
Column name(std::string n) { return {0, std::move(n)}; }

struct Case {
    const char* what;
    std::vector<Column> chosen;
    std::vector<std::string> header;
    std::vector<std::size_t> fields; // empty: a name is missing
    // Empty on success. Choosing no columns also gives empty fields, so only this text tells that
    // case from a missing name.
    std::string missing;
};

TEST(FindColumns, ByNumberByNameOrTheMissingName)
{
    // "lat" stands at fields 1 and 3, so a lookup by name has to settle on 1, while the message
    // for a missing name still lists both.
    const std::vector<std::string> header = {"name", "lat", "lon", "lat", "elv"};
    const Case cases[] = {
        {"numbers need no header", {number(2), number(1), number(9)}, {}, {1, 0, 8}, ""},
        {"a number past the header is still its field", {number(7)}, header, {6}, ""},
        {"names, the first of two equal ones", {name("lat"), name("lon"), name("elv")}, header, {1, 2, 4}, ""},
        {"numbers and names mixed", {name("lon"), number(1)}, header, {2, 0}, ""},
        {"a column not given", {number(1), number(2), Column{}}, header, {0, 1, kNoColumn}, ""},
        {"no columns at all", {}, header, {}, ""},
        {"names are matched byte for byte", {name("lat"), name("Lon")}, header, {},
         "no such column in the header: Lon (the header has: name, lat, lon, lat, elv)"},
        {"a blank is part of the name", {name(" lat")}, header, {},
         "no such column in the header:  lat (the header has: name, lat, lon, lat, elv)"},
        {"the first missing name is the one told", {name("x"), name("y")}, header, {},
         "no such column in the header: x (the header has: name, lat, lon, lat, elv)"},
        {"without a header no name is found", {number(1), name("lat")}, {}, {},
         "no such column in the header: lat (the header has: )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is fixed because the messages are compared whole, wording included.
        const ColumnsFound found = findColumns(c.chosen, c.header, Language::English);
        EXPECT_EQ(found.fields, c.fields);
        EXPECT_EQ(found.missing, c.missing);
    }
}

TEST(FindColumns, TheMessageListsTwentyColumnsEscapedInTheLanguage)
{
    std::vector<std::string> wide;
    // Builds c1 to c21, one name more than the message lists, so the first check must end in ",
    // ...".
    for (std::int64_t i = 1; i <= 21; ++i) {
        wide.emplace_back("c");
        appendInt(wide.back(), i);
    }
    const std::string listed20 = "c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15, c16, c17, c18, c19, c20";
    EXPECT_EQ(findColumns(std::vector{name("緯度")}, wide, Language::Japanese).missing,
              "見出しにない列です: 緯度 (見出しの列: " + listed20 + ", ...)");
    // Without c21 exactly twenty names remain: all are listed and the ellipsis must go. An
    // off-by-one in the limit would fail here or in the check above.
    wide.pop_back();
    EXPECT_EQ(findColumns(std::vector{name("x")}, wide, Language::English).missing,
              "no such column in the header: x (the header has: " + listed20 + ")");
    // A control character in the header is shown, not written out.
    EXPECT_EQ(findColumns(std::vector{name("x")}, {"a\tb"}, Language::English).missing,
              "no such column in the header: x (the header has: " + escapedInput("a\tb") + ")");
}

} // namespace
} // namespace mesh::cli
