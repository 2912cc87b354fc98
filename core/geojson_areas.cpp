// A small JSON reader (numbers kept as text) and the walk from GeoJSON objects to polygons.
#include "core/geojson_areas.h"

#include "core/checked_area.h"
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace mesh::grid {

namespace {

// The document's own value has depth 0, so 101 arrays inside one another still pass and a value
// inside the innermost is refused. The limit bounds the reader's recursion, and with it that of
// geometry() and appendCompact(), which descend the same tree without a check of their own.
constexpr int kMaxDepth = 100;

// A value as where it stands in the text, and nothing the text already holds: a polygon of
// millions of positions is a tree of millions of these, so each is small (a number's digits, a
// string's characters and a value's line are read from the text when asked for).
struct Json {
    enum class Kind : std::uint8_t { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    // Half-open byte offsets, so a Json means something only together with the text it was parsed
    // from.
    std::size_t begin = 0, end = 0; // a number's text, a string with its quotes, an array's brackets...
    // In an object, names stand at even indexes and their values right after them. A repeated name
    // is kept, and member() then finds the first one.
    std::vector<Json> items;        // of an array; of an object, each member's name (a String), then its value
};

// Thrown inside the reader only, and caught at its face: the first fault ends the reading.
struct Failure {
    Refusal refusal;
    std::size_t line;
    // Filled by checkDegrees() alone and empty for the other failures; describe() relies on that
    // to decide whether to print a position.
    std::string longitude, latitude; // NotDegrees: the position's two numbers
};

// Expects a code point, not a surrogate: string() has joined or replaced those before it calls.
// The lead byte carries the top bits and each further byte six more: U+3042 gives 0xE0 | 3, 0x80 |
// 1, 0x80 | 2, that is E3 81 82.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The four hex digits of a "\\u" escape at s[at..at+4), or none.
std::optional<std::uint32_t> hex4(std::string_view s, std::size_t at)
{
    // An escape cut off by the end of the text counts as no escape, and the loop below may then
    // index without a test.
    if (at + 4 > s.size())
        return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = s[i];
        const int d = c >= '0' && c <= '9' ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (d < 0)
            return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
}

// Folds only A to Z, byte by byte and without regard to the locale; bytes of other characters must
// match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Whether a crs name is one of the longitude/latitude systems whose positions are the mesh
// grid's: CRS84, and the EPSG codes of WGS 84 (4326), JGD2011 (6668) and JGD2000 (4612), whose
// differences lie far below a 1/8 cell. The Tokyo datum (4301) is no such system.
bool degreesCrs(std::string_view name)
{
    std::string_view authority;
    std::string_view code;
    // Splits off what stands before the separator and moves `rest` past it. Without a separator
    // the whole of `rest` is returned and `rest` becomes empty, so a name with too few parts ends
    // with an empty code, which no comparison below accepts.
    const auto cut = [](std::string_view& rest, char sep) {
        const std::size_t at = rest.find(sep);
        const std::string_view head = rest.substr(0, at);
        rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
        return head;
    };
    std::string_view rest = name;
    static constexpr std::string_view kUrn = "urn:ogc:def:crs:";
    static constexpr std::string_view kHttp[] = {"http://www.opengis.net/def/crs/",
                                                 "https://www.opengis.net/def/crs/"};
    // The name must be longer than the prefix. A bare prefix drops to the branch for names with a
    // colon, where "urn" becomes the authority and is refused.
    if (rest.size() > kUrn.size() && equalsIgnoringCase(rest.substr(0, kUrn.size()), kUrn)) {
        // For "EPSG::6668" the first cut takes "EPSG", the second drops the empty version, and
        // "6668" is left as the code.
        rest.remove_prefix(kUrn.size()); // AUTHORITY:VERSION:CODE, the version often empty
        authority = cut(rest, ':');
        cut(rest, ':');
        code = rest;
    } else if (const auto http = std::find_if(std::begin(kHttp), std::end(kHttp),
                                              [&](std::string_view p) {
                                                  return rest.size() > p.size() &&
                                                         equalsIgnoringCase(rest.substr(0, p.size()), p);
                                              });
               http != std::end(kHttp)) {
        rest.remove_prefix(http->size()); // AUTHORITY/VERSION/CODE
        authority = cut(rest, '/');
        cut(rest, '/');
        code = rest;
    } else if (rest.find(':') != std::string_view::npos) {
        authority = cut(rest, ':'); // EPSG:6668, OGC:CRS84
        code = rest;
    } else {
        // A name without a colon is looked up under OGC only, so "CRS84" passes and a bare "4326"
        // is refused.
        authority = "OGC";
        code = rest; // CRS84
    }
    if (equalsIgnoringCase(authority, "OGC"))
        return equalsIgnoringCase(code, "CRS84");
    // The code is compared as text, not as a number: "06668" or a code followed by a blank does
    // not pass.
    return equalsIgnoringCase(authority, "EPSG") && (code == "4326" || code == "6668" || code == "4612");
}

// A recursive-descent reader with one cursor, at_, that only moves forward. Each method leaves the
// cursor just after what it consumed, and the callers skip blanks between the parts. The first
// fault throws a Failure, so no method has to report an error to its caller.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    // The characters of the string the parser read at `at` of the text.
    static std::string stringAt(std::string_view text, std::size_t at)
    {
        // `at` must be the opening quote of a string that document() has already accepted:
        // string() steps over that character without looking at it, and on a bad string it would
        // throw here too.
        Parser p(text);
        p.at_ = at;
        return p.string();
    }

    // Exactly one value, with blanks allowed on both sides. An empty or blank text ends in
    // valueAt() as JsonTextEnds.
    Json document()
    {
        skipSpace();
        Json v = value(0);
        skipSpace();
        if (at_ != s_.size())
            fail(Fault::JsonTrailingText);
        return v;
    }

private:
    [[noreturn]] void fail(Fault fault, std::string value = {})
    {
        throw Failure{{{fault}, std::move(value)}, line_, {}, {}};
    }

    void skipSpace()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) {
            // Only the line feed counts, so a CR LF pair is one line.
            if (s_[at_] == '\n')
                ++line_;
            ++at_;
        }
    }

    bool take(char c)
    {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        // The missing character becomes the refusal's value, which is what the message quotes. The
        // end of the text counts as missing too.
        if (!take(c))
            fail(Fault::JsonCharacterExpected, std::string(1, c));
    }

    // The cursor must already stand on the value's first character, or the blanks before it would
    // become part of the span that valueOf() later copies.
    Json value(int depth)
    {
        Json v;
        v.begin = at_;
        valueAt(v, depth);
        v.end = at_;
        return v;
    }

    void valueAt(Json& v, int depth)
    {
        if (depth > kMaxDepth)
            fail(Fault::JsonDepth);
        if (at_ >= s_.size())
            fail(Fault::JsonTextEnds);
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            v.kind = Json::Kind::Object;
            skipSpace();
            // The empty object is settled here, before the loop. After a comma the loop insists on
            // another name, so {"a":1,} fails with JsonMemberName at the closing brace.
            if (take('}'))
                return;
            for (;;) {
                skipSpace();
                if (at_ >= s_.size() || s_[at_] != '"')
                    fail(Fault::JsonMemberName);
                Json name;
                name.kind = Json::Kind::String;
                name.begin = at_;
                // Called to check the string and move the cursor past it. The decoded characters
                // are dropped, since the tree keeps only the span.
                string();
                name.end = at_;
                v.items.push_back(std::move(name));
                skipSpace();
                expect(':');
                skipSpace();
                v.items.push_back(value(depth + 1));
                skipSpace();
                if (take('}'))
                    return;
                expect(',');
            }
        }
        if (c == '[') {
            ++at_;
            v.kind = Json::Kind::Array;
            skipSpace();
            if (take(']'))
                return;
            // As with objects, a comma must be followed by another value: in [1,] the closing
            // bracket reaches valueAt() and fails as JsonValue.
            for (;;) {
                skipSpace();
                v.items.push_back(value(depth + 1));
                skipSpace();
                if (take(']'))
                    return;
                expect(',');
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            string(); // checked now, decoded again when asked for
            return;
        }
        // Only the start of the word is compared. In "trueish" the value ends after "true", and
        // the caller then meets "ish" where it wants a comma, a closing bracket or the end of the
        // text.
        for (const auto& [word, kind] : {std::pair{std::string_view("true"), Json::Kind::Boolean},
                                         {std::string_view("false"), Json::Kind::Boolean},
                                         {std::string_view("null"), Json::Kind::Null}}) {
            if (s_.substr(at_, word.size()) == word) {
                at_ += word.size();
                v.kind = kind;
                return;
            }
        }
        // Takes the whole run of characters a number can hold without checking their order, so
        // "007" and "1-2" become Numbers here. The text is judged where it is used: by
        // keepsJsonNumber() for a feature's key, by readCoordinate() for a position.
        if (c == '-' || (c >= '0' && c <= '9')) {
            while (at_ < s_.size() && (s_[at_] == '-' || s_[at_] == '+' || s_[at_] == '.' || s_[at_] == 'e' ||
                                       s_[at_] == 'E' || (s_[at_] >= '0' && s_[at_] <= '9')))
                ++at_;
            v.kind = Json::Kind::Number;
            return;
        }
        fail(Fault::JsonValue);
    }

    // A string's characters, its escapes decoded (a property's value is written out again); an
    // escape JSON does not have is kept as written, and a lone surrogate becomes U+FFFD.
    std::string string()
    {
        ++at_; // the opening quote
        std::string out;
        while (at_ < s_.size() && s_[at_] != '"') {
            if (s_[at_] == '\n')
                fail(Fault::JsonStringLineBreak);
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) {
                const char e = s_[at_ + 1];
                static constexpr std::string_view kFrom = "\"\\/bfnrt";
                static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
                // The two tables run in parallel: the place of the escape letter in kFrom picks
                // the character in kTo, so a new escape has to go into both at the same place.
                if (const std::size_t k = kFrom.find(e); k != std::string_view::npos) {
                    out += kTo[k];
                    at_ += 2;
                    continue;
                }
                if (e == 'u') {
                    if (const auto unit = hex4(s_, at_ + 2)) {
                        at_ += 6;
                        std::uint32_t c = *unit;
                        if (c >= 0xD800 && c < 0xDC00) {
                            const auto low = s_.substr(at_, 2) == "\\u" ? hex4(s_, at_ + 2) : std::nullopt;
                            if (low && *low >= 0xDC00 && *low < 0xE000) {
                                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                                at_ += 6;
                            } else {
                                c = 0xFFFD;
                            }
                        } else if (c >= 0xDC00 && c < 0xE000) {
                            c = 0xFFFD;
                        }
                        appendUtf8(out, c);
                        continue;
                    }
                }
                out += s_[at_++];
            }
            out += s_[at_++];
        }
        if (at_ >= s_.size())
            fail(Fault::JsonStringOpen);
        ++at_;
        return out;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

// Walks the parsed tree and appends polygons and features to out_. `text` must be the very text
// the tree came from, because names, numbers and strings are read out of it by offset. A failure
// leaves out_ half filled, and readGeojsonAreas() clears it.
class Areas {
public:
    Areas(std::string_view text, std::string_view key, GeojsonAreas& out) : text_(text), key_(key), out_(out) {}

    // A collection is accepted at the top only, and its members are checked to be Features before
    // the call below, so this method calls itself one level deep at most. A type that is neither a
    // collection nor a Feature goes to geometry(), which refuses what it does not know.
    void object(const Json& v, bool topLevel)
    {
        if (v.kind != Json::Kind::Object)
            fail(v, Fault::GeojsonObject);
        const Json* type = member(v, "type");
        if (!type || type->kind != Json::Kind::String)
            fail(v, Fault::GeojsonTypeMissing);
        const std::string t = textOf(*type);
        if (t == "FeatureCollection" && topLevel) {
            crs(v);
            const Json* features = member(v, "features");
            if (!features || features->kind != Json::Kind::Array)
                fail(v, Fault::GeojsonFeaturesMissing);
            for (const Json& f : features->items) {
                const Json* ft = f.kind == Json::Kind::Object ? member(f, "type") : nullptr;
                if (!ft || !textIs(*ft, "Feature"))
                    fail(f, Fault::GeojsonFeatureExpected);
                object(f, false);
            }
        } else if (t == "Feature") {
            crs(v);
            const Json* g = member(v, "geometry");
            if (!g)
                fail(v, Fault::GeojsonGeometryMissing);
            GeojsonFeature feature;
            // A feature owns the half-open range [firstPolygon, endPolygon) of out_.polygons. With
            // two polygons already read, a MultiPolygon of three gets 2 to 5 and a null geometry
            // the empty range 2 to 2, so the feature is still listed.
            feature.firstPolygon = out_.polygons.size();
            if (g->kind != Json::Kind::Null)
                geometry(*g);
            feature.endPolygon = out_.polygons.size();
            if (!key_.empty())
                feature.key = keyOf(v);
            out_.features.push_back(std::move(feature));
        } else {
            geometry(v);
            // A bare geometry counts as one feature without a key. Its range may start at 0
            // because nothing was read before it.
            out_.features.push_back({0, out_.polygons.size(), {}});
        }
    }

private:
    [[noreturn]] void fail(const Json& at, Fault fault, std::string value = {})
    {
        throw Failure{{{fault}, std::move(value)}, lineOf(at), {}, {}};
    }

    // The line a value begins on (a string holds no line break).
    std::size_t lineOf(const Json& v) const
    {
        // Counts from the start of the text, which is affordable because it runs only when a
        // failure is about to be thrown.
        return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(v.begin), '\n'));
    }

    // A number's text, or a string's characters with its escapes decoded; empty for other values.
    std::string textOf(const Json& v) const
    {
        if (v.kind == Json::Kind::Number)
            return std::string(text_.substr(v.begin, v.end - v.begin));
        if (v.kind == Json::Kind::String)
            return Parser::stringAt(text_, v.begin);
        return {};
    }

    // Whether a string is the given text, without decoding a string that has no escape.
    bool textIs(const Json& v, std::string_view s) const
    {
        if (v.kind != Json::Kind::String)
            return false;
        const std::string_view raw = text_.substr(v.begin + 1, v.end - v.begin - 2);
        return raw.find('\\') == std::string_view::npos ? raw == s : textOf(v) == s;
    }

    // An object's first member of that name.
    const Json* member(const Json& object, std::string_view name) const
    {
        // Goes through the names two by two and decodes one only if needed; the values are not
        // looked at.
        for (std::size_t i = 0; i + 1 < object.items.size(); i += 2)
            if (textIs(object.items[i], name))
                return &object.items[i + 1];
        return nullptr;
    }

    // A crs member that names a system whose positions are no longitude and latitude is refused
    // rather than read as degrees: a file in a plane rectangular system would cover nothing, or
    // the wrong cells, without a word.
    void crs(const Json& v)
    {
        const Json* c = member(v, "crs");
        if (!c || c->kind == Json::Kind::Null)
            return;
        // Each step gives a null pointer if the one before is missing or no object, so the single
        // test below covers every wrong shape. Accepted is
        // {"type":"name","properties":{"name":"EPSG:6668"}}.
        const Json* type = c->kind == Json::Kind::Object ? member(*c, "type") : nullptr;
        const Json* properties = c->kind == Json::Kind::Object ? member(*c, "properties") : nullptr;
        const Json* name = properties && properties->kind == Json::Kind::Object ? member(*properties, "name") : nullptr;
        if (!type || !textIs(*type, "name") || !name || name->kind != Json::Kind::String)
            fail(*c, Fault::GeojsonCrsForm);
        const std::string n = textOf(*name);
        if (!degreesCrs(n))
            fail(*c, Fault::GeojsonCrs, n);
    }

    GeojsonValue keyOf(const Json& feature) const
    {
        // For the key "id" the feature's own member comes first, even if it is null; a property
        // called "id" is tried only when the feature has none.
        if (key_ == "id")
            if (const Json* id = member(feature, "id"))
                return valueOf(*id);
        const Json* properties = member(feature, "properties");
        if (properties && properties->kind == Json::Kind::Object)
            if (const Json* p = member(*properties, key_))
                return valueOf(*p);
        return {};
    }

    GeojsonValue valueOf(const Json& v) const
    {
        using Kind = GeojsonValue::Kind;
        switch (v.kind) {
        case Json::Kind::Null: return {Kind::Null, {}, {}};
        case Json::Kind::Boolean: return {Kind::Boolean, std::string(text_.substr(v.begin, v.end - v.begin)), {}};
        case Json::Kind::Number: {
            std::string t = textOf(v);
            // A number that would not survive being read as an integer or a double is handed on as
            // a String with its digits intact: "007" stays "007" instead of turning into 7.
            return {keepsJsonNumber(t) ? Kind::Number : Kind::String, std::move(t), {}};
        }
        case Json::Kind::String: return {Kind::String, textOf(v), {}};
        case Json::Kind::Array:
        case Json::Kind::Object: break;
        }
        // Arrays and objects keep their slice of the source as written, blanks included, and get a
        // compact form in `json` beside it.
        GeojsonValue other{Kind::Other, std::string(text_.substr(v.begin, v.end - v.begin)), {}};
        appendCompact(other.json, v);
        return other;
    }

    // Rebuilds the value without the blanks between its parts. Strings are decoded and escaped
    // afresh, and numbers follow the same rule as in valueOf(): [1, 007] becomes [1,"007"].
    void appendCompact(std::string& out, const Json& v) const
    {
        switch (v.kind) {
        case Json::Kind::Null: out += "null"; return;
        case Json::Kind::Boolean: out.append(text_.substr(v.begin, v.end - v.begin)); return;
        case Json::Kind::Number: {
            const std::string_view t = text_.substr(v.begin, v.end - v.begin);
            if (keepsJsonNumber(t))
                out.append(t);
            else
                appendJsonString(out, t);
            return;
        }
        case Json::Kind::String: appendJsonString(out, textOf(v)); return;
        case Json::Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                out += i == 0 ? "" : ",";
                appendCompact(out, v.items[i]);
            }
            out += ']';
            return;
        case Json::Kind::Object:
            out += '{';
            for (std::size_t i = 0; i + 1 < v.items.size(); i += 2) {
                out += i == 0 ? "" : ",";
                appendJsonString(out, textOf(v.items[i]));
                out += ':';
                appendCompact(out, v.items[i + 1]);
            }
            out += '}';
            return;
        }
    }

    // Polygons of nested collections and MultiPolygons all land in the one flat list, and the
    // caller's range holds them together. An empty collection or MultiPolygon adds none, while a
    // single Point anywhere refuses the whole text.
    void geometry(const Json& g)
    {
        const Json* type = g.kind == Json::Kind::Object ? member(g, "type") : nullptr;
        if (!type || type->kind != Json::Kind::String)
            fail(g, Fault::GeojsonGeometryTypeMissing);
        crs(g);
        const std::string t = textOf(*type);
        if (t == "GeometryCollection") {
            const Json* list = member(g, "geometries");
            if (!list || list->kind != Json::Kind::Array)
                fail(g, Fault::GeojsonGeometriesMissing);
            for (const Json& item : list->items)
                geometry(item);
            return;
        }
        if (t != "Polygon" && t != "MultiPolygon")
            fail(g, Fault::GeometryType, t);
        const Json* coordinates = member(g, "coordinates");
        if (!coordinates || coordinates->kind != Json::Kind::Array)
            fail(g, Fault::GeojsonCoordinatesMissing, t);
        if (t == "Polygon") {
            out_.polygons.push_back(polygon(*coordinates));
        } else {
            for (const Json& p : coordinates->items) {
                if (p.kind != Json::Kind::Array)
                    fail(p, Fault::GeojsonPolygonArray);
                out_.polygons.push_back(polygon(p));
            }
        }
    }

    // Positions are longitude and latitude in degrees, by the rule every surface checks (east
    // longitudes run on to the grid's 200° E): a number beyond them means another coordinate
    // system (metres of a plane rectangular system, say) or the two swapped.
    void checkDegrees(const Json& pos, const DecimalPoint& p)
    {
        // A Refusal converts to true when there is a fault, so !refusal means the position passes.
        Refusal refusal = checkCoordinate(p);
        if (!refusal)
            return;
        // Thrown directly, not through fail(), so that the checked refusal with its swappedPasses
        // and the texts of both numbers reach describe(). pos must already be known to hold two
        // numbers.
        throw Failure{std::move(refusal), lineOf(pos), textOf(pos.items[0]), textOf(pos.items[1])};
    }

    Polygon polygon(const Json& rings)
    {
        Polygon p;
        for (const Json& r : rings.items) {
            // The kind has to be tested as well as the count, because an object also fills
            // `items`.
            if (r.kind != Json::Kind::Array || r.items.size() < 4)
                fail(r, Fault::GeojsonRingShort);
            Ring ring;
            ring.reserve(r.items.size());
            for (const Json& pos : r.items) {
                // Numbers after the first two, such as a height, are allowed and ignored.
                if (pos.kind != Json::Kind::Array || pos.items.size() < 2 || pos.items[0].kind != Json::Kind::Number ||
                    pos.items[1].kind != Json::Kind::Number)
                    fail(pos, Fault::GeojsonPosition);
                const std::string_view lonText = text_.substr(pos.items[0].begin, pos.items[0].end - pos.items[0].begin);
                const std::string_view latText = text_.substr(pos.items[1].begin, pos.items[1].end - pos.items[1].begin);
                CoordinateRead lon = readCoordinate(lonText);
                CoordinateRead lat = readCoordinate(latText);
                if (lon.fault != Fault::None)
                    fail(pos, lon.fault, std::string(lonText));
                if (lat.fault != Fault::None)
                    fail(pos, lat.fault, std::string(latText));
                ring.push_back({std::move(lon.value), std::move(lat.value)});
                // Checks the point in the ring because lon.value and lat.value have just been
                // moved from.
                checkDegrees(pos, ring.back());
            }
            p.push_back(std::move(ring));
        }
        if (p.empty())
            fail(rings, Fault::GeojsonRingsMissing);
        return p;
    }

    std::string_view text_;
    std::string_view key_;
    GeojsonAreas& out_;
};

} // namespace

// The strict JSON grammar, which valueAt() does not apply: optional minus, whole part, optional
// fraction, optional exponent.
bool isJsonNumber(std::string_view s)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < s.size() && s[i] == '-')
        ++i;
    const std::size_t whole = i;
    // digits() runs first and moves i, so i - whole is the length of the whole part, and s[whole]
    // is read only if there is a digit. "0", "-0" and "0.5" pass this test, "007" does not.
    if (digits() == 0 || (s[whole] == '0' && i - whole > 1))
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Something left over, as in "1-2", makes it no number.
    return i == s.size();
}

// Whether the number keeps its exact value in a reader that holds numbers as 64-bit integers or
// doubles. Integers within 64 bits pass at once; the rest must equal the shortest text of their
// nearest double.
bool keepsJsonNumber(std::string_view text)
{
    if (!isJsonNumber(text))
        return false;
    const char* end = text.data() + text.size();
    if (text.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t whole = 0;
        const auto r = std::from_chars(text.data(), end, whole);
        if (r.ec == std::errc() && r.ptr == end)
            return true;
    }
    double nearest = 0;
    const auto r = std::from_chars(text.data(), end, nearest);
    // A value outside the range of a double, such as 1e400, ends here.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(nearest))
        return false;
    char shortest[32];
    const auto w = std::to_chars(shortest, shortest + sizeof shortest, nearest);
    const auto a = exact::readDecimal(text);
    const auto b = exact::readDecimal(std::string_view(shortest, static_cast<std::size_t>(w.ptr - shortest)));
    // The two are compared as exact decimals, not as text, so 1.50 passes against "1.5".
    // 12345678901234567890 is too long for 64 bits, and its double prints as a number ending in
    // 7000, so it fails.
    return a && b && compare(*a, *b) == 0;
}

// Parser turns the text into a tree of offsets, then Areas walks that tree over the same text and
// fills the result. Failures of either step arrive at the one catch below.
GeojsonAreas readGeojsonAreas(std::string_view text, std::string_view key)
{
    GeojsonAreas result;
    try {
        const Json doc = Parser(text).document();
        Areas(text, key, result).object(doc, true);
    } catch (Failure& f) {
        // What was read before the failure is dropped, so a refused text never yields part of its
        // areas.
        result.polygons.clear();
        result.features.clear();
        result.refusal = std::move(f.refusal);
        result.line = f.line;
        result.positionLongitude = std::move(f.longitude);
        result.positionLatitude = std::move(f.latitude);
    }
    return result;
}

std::string GeojsonAreas::describe(Language language) const
{
    std::string out = refusal.describe(language);
    // The plain sentence is enough unless a position is at fault and its numbers are known.
    if (refusal.fault.fault != Fault::NotDegrees || positionLongitude.empty())
        return out;
    const bool ja = language == Language::Japanese;
    out += ja ? " (位置 [" : " (the position [";
    // The numbers come from the input and can be of any length; escapedInput() cuts them. With
    // swappedPasses the English tail reads " (the position [35.6, 139.7]; are they in the order
    // latitude, longitude?)".
    out += escapedInput(positionLongitude) + ", " + escapedInput(positionLatitude) + "]";
    if (refusal.swappedPasses)
        out += ja ? "。緯度, 経度の順になっていませんか" : "; are they in the order latitude, longitude?";
    return out + ")";
}

} // namespace mesh::grid
