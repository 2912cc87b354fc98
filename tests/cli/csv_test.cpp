// Records and fields: where a record ends in a stream cut anywhere, what its fields hold, and
// how fields are quoted on the way out.
#include "cli/csv.h"

#include "core/text.h"

#include <gtest/gtest.h>

#include <random>

namespace mesh::cli {
namespace {

// Outcome of one run of split. The two vectors can differ in length: a last record without a line
// end is added to records alone, so "a\x,b\nc" style input with one line end gives two records and
// one count.
struct Split {
    std::vector<std::string> records; // each with its line end, the last maybe without
    std::vector<std::uint64_t> innerLineFeeds;
    bool openQuote = false;
};

// Feeds input in pieces of `chunk` bytes, as the reader does with its blocks.
Split split(std::string_view input, char delimiter, std::size_t chunk)
{
    Split out;
    // One splitter serves the whole input, so whatever it keeps between calls has to stay right
    // when the same unfinished record is shown again with more bytes behind it.
    RecordSplitter splitter(delimiter);
    std::string buf;
    std::size_t fed = 0;
    for (;;) {
        // Since fed moves on at the bottom of the loop, last is already true on the pass that
        // first sees the final piece. The very first pass asks about an empty buffer, where next
        // has to return 0.
        const bool last = fed == input.size();
        std::size_t start = 0;
        // A length of 0 means that no complete record is left in the view. Until then start moves
        // on by whole records, so each call sees the text from the beginning of a record.
        for (std::size_t len; (len = splitter.next(std::string_view(buf).substr(start), last)) != 0; start += len) {
            out.records.push_back(buf.substr(start, len));
            // Read before the next call to next, because the count belongs to the record just
            // returned.
            out.innerLineFeeds.push_back(splitter.innerLineFeeds());
        }
        // Only finished records go. The tail moves to the front and is offered again from its
        // first byte once more input has arrived.
        buf.erase(0, start);
        if (last) {
            if (!buf.empty()) {
                out.records.push_back(buf);
                // Tells a quote that was never closed from a last record that merely lacks a line
                // end: "a" in quotes leaves this false, while a field that opens and runs to the
                // end of the input makes it true.
                out.openQuote = splitter.endsInQuotes(buf);
            }
            return out;
        }
        // The chunk must be at least 1. With 0 nothing would be added, fed would never reach the
        // size and the loop would not end.
        const std::size_t n = std::min(chunk, input.size() - fed);
        buf.append(input.substr(fed, n));
        fed += n;
    }
}

TEST(Csv, RecordsEndAtLineEndsOutsideQuotesWhereverTheInputIsCut)
{
    struct Case {
        const char* name;
        char delimiter;
        std::string input;
        std::vector<std::string> records;
        std::vector<std::uint64_t> innerLineFeeds; // of the records that end in a line end
        bool openQuote;
    };
    // Despite the field's name, the expected counts are of line ends of each kind inside quotes.
    // In the case worth 3, a lone \r, a \r\n and a lone \n count one each, so the pair is not
    // counted twice.
    const Case cases[] = {
        {"plain", ',', "a,b\nc,d\n", {"a,b\n", "c,d\n"}, {0, 0}, false},
        {"line feed in quotes", ',', "a,\"b\nc\",d\ne\n", {"a,\"b\nc\",d\n", "e\n"}, {1, 0}, false},
        {"quote inside a field is text", ',', "37°12'25\",139°25'51\"\nx\n", {"37°12'25\",139°25'51\"\n", "x\n"},
         {0, 0}, false},
        {"doubled quote and line feed", ',', "\"a\"\"\nb\"\nc\n", {"\"a\"\"\nb\"\n", "c\n"}, {1, 0}, false},
        {"text after the closing quote", ',', "\"a\"x,b\nc", {"\"a\"x,b\n", "c"}, {0}, false},
        {"quote never closed", ',', "ok\n\"open\nrest\n", {"ok\n", "\"open\nrest\n"}, {0}, true},
        {"carriage returns stay with the record", ',', "a\r\nb\r\n", {"a\r\n", "b\r\n"}, {0, 0}, false},
        {"tab-separated quoted tab", '\t', "\"x\ty\"\tz\nw\n", {"\"x\ty\"\tz\n", "w\n"}, {0, 0}, false},
        {"comma is no delimiter in TSV", '\t', "a,\"b\nc\n", {"a,\"b\n", "c\n"}, {0, 0}, false},
        {"quote after a delimiter opens", ',', ",\"a\nb\"\n", {",\"a\nb\"\n"}, {1}, false},
        {"empty lines are records", ',', "\n\na\n", {"\n", "\n", "a\n"}, {0, 0, 0}, false},
        {"quote at the very end", ',', "\"a\"", {"\"a\""}, {}, false},
        {"carriage returns alone end records", ',', "a\rb\rc", {"a\r", "b\r", "c"}, {0, 0}, false},
        {"a carriage return at the very end", ',', "a\r", {"a\r"}, {0}, false},
        {"mixed line ends", ',', "a\nb\r\nc\rd\n", {"a\n", "b\r\n", "c\r", "d\n"}, {0, 0, 0, 0}, false},
        {"a stray carriage return ends the record", ',', "a\rb,c\n", {"a\r", "b,c\n"}, {0, 0}, false},
        {"\\r\\r\\n is two line ends", ',', "a\r\r\nb\n", {"a\r", "\r\n", "b\n"}, {0, 0, 0}, false},
        {"carriage returns in quotes are text", ',', "\"a\rb\r\nc\nd\",e\r\nf\n", {"\"a\rb\r\nc\nd\",e\r\n", "f\n"},
         {3, 0}, false},
        {"a carriage return after a closing quote", ',', "\"a\"\r\"b\"\r", {"\"a\"\r", "\"b\"\r"}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        // Pieces of one byte put a cut at every place, including between \r and \n and inside the
        // two-byte degree sign. After "a\r" the splitter therefore cannot end the record until it
        // sees the next byte or learns that the input is over. The largest size delivers
        // everything at once.
        for (std::size_t chunk = 1; chunk <= c.input.size(); ++chunk) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << chunk);
            const Split s = split(c.input, c.delimiter, chunk);
            EXPECT_EQ(s.records, c.records);
            const std::vector<std::uint64_t> ended(s.innerLineFeeds.begin(), s.innerLineFeeds.end());
            EXPECT_EQ(ended, c.innerLineFeeds);
            EXPECT_EQ(s.openQuote, c.openQuote);
        }
    }
}

TEST(Csv, FieldsOfARecord)
{
    struct Case { char delimiter; const char* record; std::vector<std::string> fields; };
    // A record has one field more than it has delimiters outside quotes, so an empty record gives
    // one empty field and "a," gives two. A quote inside a field that did not open with one stays
    // as text, and text after a closing quote joins the field, which makes ax.
    const Case cases[] = {
        {',', "a,b,c", {"a", "b", "c"}},
        {',', "", {""}},
        {',', "a,", {"a", ""}},
        {',', ",", {"", ""}},
        {',', "\"a,b\",c", {"a,b", "c"}},
        {',', "\"a\"\"b\"", {"a\"b"}},
        {',', "\"a\"x,y", {"ax", "y"}},
        {',', "37°12'25\",139", {"37°12'25\"", "139"}},
        {',', "\" 37°12'25.52\"\"\",\"139°25'51.02\"\"\"", {" 37°12'25.52\"", "139°25'51.02\""}},
        {',', "\"line\nbreak\",x", {"line\nbreak", "x"}},
        {',', "\"unterminated", {"unterminated"}},
        {'\t', "a,b\t\"c\td\"\te", {"a,b", "c\td", "e"}},
        {';', "35.5;139.5", {"35.5", "139.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(splitFields(c.record, c.delimiter), c.fields);
    }
}

TEST(Csv, FieldsAreQuotedWhenTheyMustBe)
{
    struct Case { char delimiter; const char* field; const char* written; };
    // An inner quote is doubled and the whole is then enclosed, so a field ending in one quote is
    // written with three at its end. Whether a comma or a tab calls for quotes depends on which is
    // the delimiter.
    const Case cases[] = {
        {',', "55396344.11", "55396344.11"},
        {',', "", ""},
        {',', "a,b", "\"a,b\""},
        {',', "37°12'25\",139°25'51\",1137", "\"37°12'25\"\",139°25'51\"\",1137\""},
        {',', " 37°12'25.52\"", "\" 37°12'25.52\"\"\""},
        {',', "two\nlines", "\"two\nlines\""},
        {',', "cr\r", "\"cr\r\""},
        {',', "a\tb", "a\tb"},
        {'\t', "a\tb", "\"a\tb\""},
        {'\t', "a,b", "a,b"},
        {',', "不正データです", "不正データです"},
        {',', "𠮷野家", "𠮷野家"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The x already in place shows that appendField adds to the string and does not replace
        // it.
        std::string narrow = "x";
        appendField(narrow, std::string_view(c.field), c.delimiter);
        EXPECT_EQ(narrow, std::string("x") + c.written);
        std::string wide = "x";
        appendField(wide, std::u16string_view(fromUtf8(c.field)), c.delimiter);
        EXPECT_EQ(wide, std::string("x") + c.written);
    }
    // A lone surrogate, which no UTF-8 can carry, becomes U+FFFD; a long field takes the slow road.
    std::string out;
    // The literals are split because a hex escape takes in all hex digits that follow, and b is
    // one of them.
    appendField(out, std::u16string_view(u"a\xD800" u"b"), ',');
    EXPECT_EQ(out, "a\xEF\xBF\xBD" "b");
    const std::u16string longField(1000, u'°');
    out.clear();
    appendField(out, std::u16string_view(longField), ',');
    EXPECT_EQ(out, toUtf8(longField));
}

TEST(Csv, QuotingOfAnyTextMatchesTheRule)
{
    // Random texts of every length near the four-unit steps, from units that matter: ASCII,
    // the delimiter, quotes, line ends, two- and three-byte characters, surrogates.
    const char16_t units[] = {u'0', u'9', u'.', u'a', u',', u'\t', u'"', u'\r', u'\n', u' ', u'\x7F', u'\x80',
                              u'°', u'不', u'\xD842', u'\xDFB7', u'\xFFFD', u'ｰ'};
    std::mt19937 random(5);
    // Both ends of this distribution are included, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(units) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 13);
    for (int n = 0; n < 50000; ++n) {
        std::u16string text;
        // Units are drawn one by one, so the two surrogates sometimes meet as a valid pair and
        // otherwise stand alone or in the wrong order.
        for (std::size_t k = length(random); k > 0; --k)
            text += units[pick(random)];
        for (const char delimiter : {',', '\t'}) {
            // The rule, written out plainly.
            const std::string utf8 = toUtf8(text);
            // Searching bytes is enough, as UTF-8 writes other characters wholly with bytes from
            // 0x80 up, which cannot match these four.
            const bool quote = utf8.find_first_of(std::string{delimiter, '"', '\r', '\n'}) != std::string::npos;
            std::string expected = "x";
            if (quote)
                expected += '"';
            for (const char c : utf8) {
                // No test of quote is needed here: a text with a quote in it is one of those that
                // get enclosed.
                if (c == '"')
                    expected += '"';
                expected += c;
            }
            if (quote)
                expected += '"';
            std::string viaString = "x";
            appendField(viaString, std::u16string_view(text), delimiter);
            ASSERT_EQ(viaString, expected);
            ByteBuffer buffer;
            buffer.append("x");
            // The overload for ByteBuffer has to give the same bytes as the one for strings.
            appendField(buffer, text, delimiter);
            ASSERT_EQ(buffer.view(), expected);
        }
    }
}

TEST(Csv, TheCharactersThatCallForQuotes)
{
    // convert's rows are quoted by the model on these characters, its header by appendField: the
    // two must agree on every byte a field can hold.
    for (const char delimiter : {',', '\t', ';', '5'}) {
        const std::string quoted = quotedCharacters(delimiter);
        for (int c = 1; c < 128; ++c) {
            // The character sits between two letters that need no quotes, so it alone decides the
            // outcome. With 5 as the delimiter, a5b must be quoted.
            const std::string field = {'a', static_cast<char>(c), 'b'};
            std::string out;
            appendField(out, field, delimiter);
            // Unquoted output begins with a, even when the tested character is itself a quote, so
            // the first byte settles whether the field was enclosed.
            EXPECT_EQ(out.front() == '"', quoted.find(static_cast<char>(c)) != std::string::npos) << c;
        }
    }
}

TEST(Csv, DecodingMatchesTheEngineOnAnyBytes)
{
    std::mt19937 random(11);
    const unsigned char interesting[] = {0x00, 0x22, 0x2C, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                         0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x8F, 0x90};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(interesting) - 1);
    std::uniform_int_distribution<int> length(0, 12);
    // Kept across the rounds on purpose of the check: decodeUtf8 must replace what an earlier,
    // perhaps longer, text left there.
    std::u16string decoded;
    for (int n = 0; n < 50000; ++n) {
        std::string bytes;
        for (int k = length(random); k > 0; --k)
            bytes += static_cast<char>(interesting[pick(random)]);
        decodeUtf8(bytes, decoded);
        ASSERT_EQ(decoded, fromUtf8(bytes)) << testing::PrintToString(bytes);
    }
    // Compared with a literal and not with fromUtf8, so a mistake shared by both decoders would
    // show. The last character needs four bytes in UTF-8 and two units in UTF-16.
    decodeUtf8("37°12'25\" 𠮷", decoded);
    EXPECT_EQ(decoded, u"37°12'25\" 𠮷");
}

} // namespace
} // namespace mesh::cli
