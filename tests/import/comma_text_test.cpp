// The comma-text rule: commas and blanks separate, quotes group, the last comma counts.
#include "import/comma_text.h"
#include "core/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mesh {
namespace {

// Drives splitCommaText with short texts and compares the fields it returns. The table test goes
// through this helper, which turns UTF-8 into UTF-16 for the splitter and each field back. The
// limit test and the NUL test call the splitter directly and compare UTF-16 fields.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> out;
    for (const auto& f : splitCommaText(fromUtf8(text)))
        out.push_back(toUtf8(f));
    return out;
}

TEST(CommaText, Rule)
{
    struct Case { const char* text; std::vector<std::string> fields; };
    const Case cases[] = {
        {"", {}},
        {"\r\n\t", {}},
        {"a", {"a"}},
        {"山頂,37.122552,139.255102,1137,WGS84", {"山頂", "37.122552", "139.255102", "1137", "WGS84"}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"a,\t,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a,\r\n", {"a"}},
        {"a\r\nb,c", {"a", "b", "c"}},
        {"a\tb", {"a", "b"}},
        {"\"山頂,北\",1", {"山頂,北", "1"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"a b\tc\"", {"a b\tc"}},
        {"\"unclosed,rest", {"unclosed,rest"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"a\"b,c", {"a\"b", "c"}},
        {"\"\"", {""}},
        {"\"\",", {"", ""}},
        {",", {"", ""}},
        {"\u3000a,b", {"\u3000a", "b"}},
        {"  a  ", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text), c.fields);
    }
}

TEST(CommaText, ALimitKeepsTheFirstFieldsUnchanged)
{
    for (const char* text : {"a,b,c,d", "a,,", "\"x,y\",z,", ",,,,", "a b\tc"}) {
        SCOPED_TRACE(text);
        const auto all = splitCommaText(fromUtf8(text));
        // Limits run from 0 to one past the full count. With "a,b,c,d" and limit 2 the fields must
        // be a and b: the rest is dropped, not folded into the last field.
        for (std::size_t limit = 0; limit <= all.size() + 1; ++limit) {
            const auto some = splitCommaText(fromUtf8(text), limit);
            // Must stop the test on a mismatch, because std::equal below would read past the end
            // of all if some were longer.
            ASSERT_EQ(some.size(), std::min(limit, all.size()));
            EXPECT_TRUE(std::equal(some.begin(), some.end(), all.begin()));
        }
    }
}

TEST(CommaText, NulIsAnOrdinaryCharacter)
{
    // The length 5 keeps what follows the NUL; from the pointer alone the string would end after
    // a.
    const std::u16string text(u"a\0b,c", 5);
    const auto fields = splitCommaText(text);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], std::u16string(u"a\0b", 3));
}

} // namespace
} // namespace mesh
