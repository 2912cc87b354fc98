// A small JSON reader (numbers kept as text) and the walk from GeoJSON objects to polygons.
#include "core/geojson_areas.h"

#include <memory>
#include <optional>
#include <utility>

namespace mesh::grid {

namespace {

constexpr int kMaxDepth = 100;

struct Json {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text; // a number's or a string's text
    std::size_t line = 0;
    std::vector<Json> items;        // of an array; of an object, the members' values
    std::vector<std::string> names; // of an object, the members' names

    const Json* member(std::string_view name) const;
};

const Json* Json::member(std::string_view name) const
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return &items[i];
    return nullptr;
}

struct Failure {
    std::string en, ja;
    std::size_t line;
};

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Json document()
    {
        skipSpace();
        Json v = value(0);
        skipSpace();
        if (at_ != s_.size())
            fail("text after the end of the JSON value", "JSON の値の後ろに文字があります");
        return v;
    }

private:
    [[noreturn]] void fail(std::string en, std::string ja) { throw Failure{std::move(en), std::move(ja), line_}; }

    void skipSpace()
    {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) {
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
        if (!take(c))
            fail(std::string("expected '") + c + "'", std::string("'") + c + "' がありません");
    }

    Json value(int depth)
    {
        if (depth > kMaxDepth)
            fail("nested too deeply", "入れ子が深すぎます");
        Json v;
        v.line = line_;
        if (at_ >= s_.size())
            fail("the text ends where a value should be", "値があるべきところでテキストが終わっています");
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            v.kind = Json::Kind::Object;
            skipSpace();
            if (take('}'))
                return v;
            for (;;) {
                skipSpace();
                if (at_ >= s_.size() || s_[at_] != '"')
                    fail("expected a member name", "メンバーの名前がありません");
                std::string name = string();
                skipSpace();
                expect(':');
                skipSpace();
                v.names.push_back(std::move(name));
                v.items.push_back(value(depth + 1));
                skipSpace();
                if (take('}'))
                    return v;
                expect(',');
            }
        }
        if (c == '[') {
            ++at_;
            v.kind = Json::Kind::Array;
            skipSpace();
            if (take(']'))
                return v;
            for (;;) {
                skipSpace();
                v.items.push_back(value(depth + 1));
                skipSpace();
                if (take(']'))
                    return v;
                expect(',');
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = string();
            return v;
        }
        for (const auto& [word, kind] : {std::pair{std::string_view("true"), Json::Kind::Boolean},
                                         {std::string_view("false"), Json::Kind::Boolean},
                                         {std::string_view("null"), Json::Kind::Null}}) {
            if (s_.substr(at_, word.size()) == word) {
                at_ += word.size();
                v.kind = kind;
                return v;
            }
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = at_;
            while (at_ < s_.size() && (s_[at_] == '-' || s_[at_] == '+' || s_[at_] == '.' || s_[at_] == 'e' ||
                                       s_[at_] == 'E' || (s_[at_] >= '0' && s_[at_] <= '9')))
                ++at_;
            v.kind = Json::Kind::Number;
            v.text = std::string(s_.substr(start, at_ - start));
            return v;
        }
        fail("not a JSON value", "JSON の値ではありません");
    }

    // A string's text; escapes other than \" and \\ are kept as written (names and types that
    // matter here have none).
    std::string string()
    {
        ++at_; // the opening quote
        std::string out;
        while (at_ < s_.size() && s_[at_] != '"') {
            if (s_[at_] == '\n')
                fail("a line break inside a string", "文字列の中に改行があります");
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) {
                const char e = s_[at_ + 1];
                if (e == '"' || e == '\\' || e == '/') {
                    out += e;
                    at_ += 2;
                    continue;
                }
                out += s_[at_++];
            }
            out += s_[at_++];
        }
        if (at_ >= s_.size())
            fail("a string is not closed", "文字列が閉じていません");
        ++at_;
        return out;
    }

    std::string_view s_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

class Areas {
public:
    explicit Areas(std::vector<Polygon>& out) : out_(out) {}

    void object(const Json& v, bool topLevel)
    {
        if (v.kind != Json::Kind::Object)
            fail(v, "a GeoJSON object is expected", "GeoJSON のオブジェクトがありません");
        const Json* type = v.member("type");
        if (!type || type->kind != Json::Kind::String)
            fail(v, "an object without a \"type\"", "\"type\" のないオブジェクトです");
        const std::string& t = type->text;
        if (t == "FeatureCollection" && topLevel) {
            const Json* features = v.member("features");
            if (!features || features->kind != Json::Kind::Array)
                fail(v, "a FeatureCollection without \"features\"", "\"features\" のない FeatureCollection です");
            for (const Json& f : features->items) {
                const Json* ft = f.kind == Json::Kind::Object ? f.member("type") : nullptr;
                if (!ft || ft->text != "Feature")
                    fail(f, "a member of \"features\" is not a Feature", "\"features\" の要素が Feature ではありません");
                object(f, false);
            }
        } else if (t == "Feature") {
            const Json* g = v.member("geometry");
            if (!g)
                fail(v, "a Feature without \"geometry\"", "\"geometry\" のない Feature です");
            if (g->kind != Json::Kind::Null)
                geometry(*g);
        } else {
            geometry(v);
        }
    }

private:
    [[noreturn]] void fail(const Json& at, std::string en, std::string ja)
    {
        throw Failure{std::move(en), std::move(ja), at.line};
    }

    void geometry(const Json& g)
    {
        const Json* type = g.kind == Json::Kind::Object ? g.member("type") : nullptr;
        if (!type || type->kind != Json::Kind::String)
            fail(g, "a geometry without a \"type\"", "\"type\" のないジオメトリです");
        const std::string& t = type->text;
        if (t == "GeometryCollection") {
            const Json* list = g.member("geometries");
            if (!list || list->kind != Json::Kind::Array)
                fail(g, "a GeometryCollection without \"geometries\"", "\"geometries\" のない GeometryCollection です");
            for (const Json& item : list->items)
                geometry(item);
            return;
        }
        if (t != "Polygon" && t != "MultiPolygon")
            fail(g, "a " + t + " has no area: give Polygon or MultiPolygon",
                 t + " には面積がありません。Polygon か MultiPolygon です");
        const Json* coordinates = g.member("coordinates");
        if (!coordinates || coordinates->kind != Json::Kind::Array)
            fail(g, t + " without \"coordinates\"", "\"coordinates\" のない " + t + " です");
        if (t == "Polygon") {
            out_.push_back(polygon(*coordinates));
        } else {
            for (const Json& p : coordinates->items) {
                if (p.kind != Json::Kind::Array)
                    fail(p, "a polygon of a MultiPolygon is not an array", "MultiPolygon の多角形が配列ではありません");
                out_.push_back(polygon(p));
            }
        }
    }

    Polygon polygon(const Json& rings)
    {
        Polygon p;
        for (const Json& r : rings.items) {
            if (r.kind != Json::Kind::Array || r.items.size() < 4)
                fail(r, "a ring needs four positions or more", "リングには 4 つ以上の位置が必要です");
            Ring ring;
            for (const Json& pos : r.items) {
                if (pos.kind != Json::Kind::Array || pos.items.size() < 2 || pos.items[0].kind != Json::Kind::Number ||
                    pos.items[1].kind != Json::Kind::Number)
                    fail(pos, "a position is not [longitude, latitude]", "位置が [経度, 緯度] ではありません");
                const auto lon = exact::readDecimal(pos.items[0].text);
                const auto lat = exact::readDecimal(pos.items[1].text);
                if (!lon || !lat)
                    fail(pos, "not a number: " + (lon ? pos.items[1].text : pos.items[0].text),
                         "数ではありません: " + (lon ? pos.items[1].text : pos.items[0].text));
                ring.push_back({*lon, *lat});
            }
            p.push_back(std::move(ring));
        }
        if (p.empty())
            fail(rings, "a polygon without rings", "リングのない多角形です");
        return p;
    }

    std::vector<Polygon>& out_;
};

} // namespace

GeojsonAreas readGeojsonAreas(std::string_view text)
{
    GeojsonAreas result;
    try {
        const Json doc = Parser(text).document();
        Areas(result.polygons).object(doc, true);
    } catch (const Failure& f) {
        result.polygons.clear();
        result.error = f.en;
        result.errorJa = f.ja;
        result.line = f.line;
    }
    return result;
}

} // namespace mesh::grid
