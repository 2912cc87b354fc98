// The replay's JSON reader and string writer.
#include "tests/replay/json_lines.h"

#include "core/text.h"

namespace mesh::replay {

namespace {

// Reads one JSON text by recursive descent: document() calls parseValue(), which picks the kind of
// value from its first character and calls itself for array items and member values. The methods
// share one cursor, i_, which only moves forward, and every syntax error leaves through fail() as
// a JsonError. Strings are decoded from UTF-8 to UTF-16 on the way in; appendJsonString goes the
// opposite way for output.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Json document()
    {
        Json value = parseValue();
        // Trailing white space is accepted, anything else is not: "{} x" fails at offset 3.
        skipSpace();
        if (i_ != s_.size())
            fail("text after the value");
        return value;
    }

private:
    // The offset counts UTF-8 bytes. parseString and hex4 step over a character before rejecting
    // it, so there it points just past the culprit.
    [[noreturn]] void fail(const char* what) const
    {
        throw JsonError(std::string(what) + " at offset " + std::to_string(i_));
    }
    void skipSpace()
    {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    // Skips white space even when it returns false, so callers may test for one mark and then
    // another.
    bool take(char c)
    {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Near the end of the text substr gives a shorter view, so a cut-off "tru" simply compares
    // unequal.
    void expectWord(std::string_view word)
    {
        if (s_.substr(i_, word.size()) != word)
            fail("unknown word");
        i_ += word.size();
    }
    Json parseValue()
    {
        // Bounds the recursion. Scalars count as a level too: a number inside 63 arrays is level
        // 64 and still passes.
        if (++depth_ > 64)
            fail("nested too deeply");
        skipSpace();
        if (i_ >= s_.size())
            fail("value expected");
        Json v;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            v.kind = Json::Kind::Object;
            if (!take('}')) {
                // After a comma another member must follow, so "{}" is fine but a comma before '}'
                // fails with "key expected".
                do {
                    skipSpace();
                    // The quote is only checked here; parseString steps over it itself.
                    if (i_ >= s_.size() || s_[i_] != '"')
                        fail("key expected");
                    std::u16string key = parseString();
                    if (!take(':'))
                        fail("':' expected");
                    Json member = parseValue();
                    v.members.emplace_back(std::move(key), std::move(member));
                } while (take(','));
                if (!take('}'))
                    fail("'}' expected");
            }
        } else if (c == '[') {
            ++i_;
            v.kind = Json::Kind::Array;
            if (!take(']')) {
                do
                    v.items.push_back(parseValue());
                while (take(','));
                if (!take(']'))
                    fail("']' expected");
            }
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = parseString();
        } else if (c == 't') {
            expectWord("true");
            v.kind = Json::Kind::Bool;
            v.boolean = true;
        } else if (c == 'f') {
            expectWord("false");
            v.kind = Json::Kind::Bool;
        } else if (c == 'n') {
            // The kind is already Null by default.
            expectWord("null");
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            v.kind = Json::Kind::Number;
            const std::size_t start = i_;
            while (i_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[i_]) != std::string_view::npos)
                ++i_;
            // Kept as text and never converted, so "12.50" stays "12.50".
            v.number = std::string(s_.substr(start, i_ - start));
        } else {
            fail("value expected");
        }
        --depth_;
        return v;
    }
    unsigned hex4()
    {
        if (i_ + 4 > s_.size())
            fail("short \\u escape");
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s_[i_++];
            // Each digit shifts the earlier ones up four bits: "00e9" gives 0x00E9.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return v;
    }
    std::u16string parseString()
    {
        ++i_; // the opening quote
        std::string raw; // UTF-8 runs between escapes
        std::u16string out;
        // Converts the bytes gathered so far. Runs end only at an ASCII quote or backslash, so no
        // multi-byte UTF-8 character is split.
        const auto flush = [&] {
            out += fromUtf8(raw);
            raw.clear();
        };
        while (true) {
            if (i_ >= s_.size())
                fail("unterminated string");
            const char c = s_[i_++];
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c != '\\') {
                raw += c;
                continue;
            }
            if (i_ >= s_.size())
                fail("unterminated escape");
            const char e = s_[i_++];
            // Text before the escape must go out first, or the escaped character would land ahead
            // of it.
            flush();
            switch (e) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            // Appends one UTF-16 unit; a character written as two surrogate escapes comes together
            // from two passes.
            case 'u': out += static_cast<char16_t>(hex4()); break;
            default: fail("unknown escape");
            }
        }
        flush();
        return out;
    }

    std::string_view s_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

} // namespace

// With duplicate keys the first one wins. The pointer refers into members, so it lasts only while
// this value is neither changed nor destroyed.
const Json* Json::find(std::u16string_view key) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (const auto& [k, v] : members)
        if (k == key)
            return &v;
    return nullptr;
}

// The result owns its strings, so the input need only live for the call.
Json parseJson(std::string_view utf8)
{
    return Parser(utf8).document();
}

// Copies unescaped stretches in one piece and breaks only at quotes, backslashes and control
// characters, so surrogate pairs reach toUtf8 whole. For a"b it writes a, then \", then b.
void appendJsonString(std::string& out, std::u16string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t runStart = 0;
    const auto flushRun = [&](std::size_t end) {
        if (end > runStart)
            out += toUtf8(text.substr(runStart, end - runStart));
    };
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t c = text[k];
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        flushRun(k);
        runStart = k + 1;
        out += '\\';
        switch (c) {
        case u'"': out += '"'; break;
        case u'\\': out += '\\'; break;
        case u'\b': out += 'b'; break;
        case u'\f': out += 'f'; break;
        case u'\n': out += 'n'; break;
        case u'\r': out += 'r'; break;
        case u'\t': out += 't'; break;
        default:
            out += "u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        }
    }
    // The stretch after the last escape, or the whole text when nothing needed escaping.
    flushRun(text.size());
    out += '"';
}

} // namespace mesh::replay
