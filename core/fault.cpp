// The model's faults in words, and input quoted safely inside them.
#include "core/fault.h"

#include "core/exact_decimal.h"
#include "core/text.h"

#include <charconv>
#include <cmath>
#include <iterator>

namespace mesh {

namespace {

// Builds a message on request from a fault, a number that goes with it and the text it is about.
// describeFault words the position, level and area faults itself and passes the rest to
// geojsonFault or codeFault by their place in the enumeration; describeFaultKind words a fault
// without its input, while faultName and faultHint look up fixed strings. Input text enters a
// message by way of escapedInput, directly or through characterAt, quotedInput or naming. Nothing
// is kept between calls, so they need no order. The limit here counts bytes of input, not
// characters of output.
constexpr std::size_t kQuotedLength = 40;

// The whole character at a place in the text (a full-width digit is three bytes), escaped.
std::string characterAt(std::string_view text, std::size_t at)
{
    // codeFault calls this for whatever fault it has, also where `at` is no offset into the text
    // or the text is empty, so a place past the end must give an empty string and not reach
    // readUtf8 or substr.
    if (at >= text.size())
        return {};
    const std::size_t len = readUtf8(text, at).length;
    // Where readUtf8 finds no whole character, one byte is taken, and escapedInput writes it as \x
    // and two hex digits. The message then still shows what stands there.
    return escapedInput(text.substr(at, len == 0 || len == std::string_view::npos ? 1 : len));
}

// The 1-based number of the character that starts at byte `at`, for "character N" in a message.
std::string placeOf(std::string_view text, std::size_t at)
{
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. For "５3x" and at
    // = 4, byte 0 and byte 3 start characters while bytes 1 and 2 do not, so two are counted and
    // the x is character 3. The second bound stops the loop at the end of the text when `at` lies
    // beyond it.
    for (std::size_t i = 0; i < at && i < text.size(); ++i)
        characters += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
    return numberText(characters + 1);
}

// Which part of a code a digit belongs to: the first-level parts have two digits each, the second
// level and the 2× code one digit of latitude and one of longitude.
bool latitudeDigit(const FaultAt& f)
{
    // A first-level part is told by where it starts: 0 is latitude, anything else longitude. For
    // the single digits after the first four, latitude comes first in each pair, so an even place
    // is latitude: in 553945 the 4 at place 4 is latitude and the 5 at place 5 longitude.
    return f.fault == Fault::FirstLevelPart ? f.at == 0 : f.at % 2 == 0;
}

// A noun and what is said of it, with the value it is about after the noun when the caller
// has one: "the latitude 91 is beyond ±90°", "the latitude is beyond ±90°". `gap` ends the
// value before what is said (Japanese puts a blank there, English has one in `rest`).
std::string naming(std::string_view noun, std::string_view text, std::string_view gap, std::string_view rest)
{
    std::string out(noun);
    if (!text.empty())
        out.append(" ").append(escapedInput(text)).append(gap);
    return out.append(rest);
}

// Words for the faults of a mesh code. `text` has to be the same string that f.at was counted in,
// because the digit, its place and its latitude or longitude side are all worked out from that
// offset.
std::string codeFault(const FaultAt& f, std::string_view text, Language lang)
{
    const bool ja = lang == Language::Japanese;
    // These are computed before the switch although several cases use none of them. That works
    // only because characterAt and placeOf accept any value of f.at.
    const std::string d = characterAt(text, f.at);
    const std::string place = placeOf(text, f.at);
    const bool latitude = latitudeDigit(f);
    switch (f.fault) {
    case Fault::CodeEmpty: return ja ? "コードが空です" : "the code is empty";
    case Fault::CodeCharacter:
        return ja ? "数字でない文字 '" + d + "' があります (" + place + " 文字目)"
                  : "'" + d + "' is not a digit (character " + place + ")";
    // Here f.at is the number of digits and not an offset: 5 gives "5 digits", 1 gives "1 digit".
    // For a text of just five digits characterAt is asked for place 5, one past the end, and
    // returns an empty string that this case leaves unused.
    case Fault::CodeLength:
        return ja ? numberText(f.at) + " 桁です: コードは 4, 6, 7, 8, 9, 10, 11 桁です"
                  : numberText(f.at) + (f.at == 1 ? " digit" : " digits") + ": a code has 4, 6, 7, 8, 9, 10 or 11 digits";
    // Both digits of the part are quoted, not just the one at f.at: 5309 with at = 2 gives the
    // longitude part 09. substr throws when its start lies past the end of the text, so f.at may
    // be at most text.size(). The first literal is made a std::string because two literals cannot
    // be joined with +.
    case Fault::FirstLevelPart:
        return ja ? std::string("第1次地域区画の") + (latitude ? "緯度" : "経度") + "の部分 " +
                        escapedInput(text.substr(f.at, 2)) + " が 10 未満です"
                  : std::string("the first-level ") + (latitude ? "latitude" : "longitude") + " part " +
                        escapedInput(text.substr(f.at, 2)) + " is below 10";
    case Fault::SecondLevelDigit:
        return ja ? std::string("第2次地域区画の") + (latitude ? "緯度" : "経度") + "の数字 " + d +
                        " は 0〜7 にありません"
                  : std::string("the second-level ") + (latitude ? "latitude" : "longitude") + " digit " + d +
                        " is not 0 to 7";
    case Fault::FivefoldDigit:
        return ja ? "5倍地域メッシュの数字 " + d + " は 1〜4 にありません" : "the 5x mesh digit " + d + " is not 1 to 4";
    case Fault::TwofoldRowColumn:
        return ja ? std::string("2倍地域メッシュの") + (latitude ? "行" : "列") + "の数字 " + d + " は 0〜4 にありません"
                  : std::string("the 2x mesh ") + (latitude ? "row" : "column") + " digit " + d + " is not 0 to 4";
    // For the code 553963435 with at = 7 the digit is 3 and the odd place makes it the longitude
    // digit.
    case Fault::TwofoldOdd:
        return ja ? std::string("2倍地域メッシュの") + (latitude ? "緯度" : "経度") + "の数字 " + d +
                        " が奇数です: 0, 2, 4, 6, 8 のどれかです"
                  : std::string("the 2x mesh ") + (latitude ? "latitude" : "longitude") + " digit " + d +
                        " is odd: it is one of 0, 2, 4, 6, 8";
    case Fault::NinthDigit:
        return ja ? "9 桁のコードの最後の数字 " + d + " は 1〜4 (1/2地域メッシュ) でも 5 (2倍地域メッシュ) でもありません"
                  : "the last digit " + d + " of a 9-digit code is neither 1 to 4 (half mesh) nor 5 (2x mesh)";
    case Fault::HalfDigit:
        return ja ? "1/2地域メッシュの数字 " + d + " は 1〜4 にありません" : "the half mesh digit " + d + " is not 1 to 4";
    case Fault::QuarterDigit:
        return ja ? "1/4地域メッシュの数字 " + d + " は 1〜4 にありません"
                  : "the quarter mesh digit " + d + " is not 1 to 4";
    case Fault::EighthDigit:
        return ja ? "1/8地域メッシュの数字 " + d + " は 1〜4 にありません"
                  : "the eighth mesh digit " + d + " is not 1 to 4";
    case Fault::CodeExtension:
        return ja ? "拡張区画の書き方が違います (" + place +
                        " 文字目): \".\" と 2 桁以上の標高コード、続けて \"N\"、または \"N\" だけです"
                  : "bad extension (character " + place +
                        "): it is \".\" with an elevation code of two digits or more, then \"N\"; or \"N\" alone";
    // A fault that no case here names gives an empty message without any error, so a new code
    // fault needs its own case above.
    default: return {};
    }
}

// A GeoJSON text's faults: the JSON first, then the GeoJSON objects in it. The text quoted is a
// character, a geometry type or a crs name of the file.
std::string geojsonFault(const FaultAt& f, std::string_view text, Language lang)
{
    const bool ja = lang == Language::Japanese;
    // No case below uses f.at, so these messages name no place in the file. Where `text` is quoted
    // its meaning depends on the fault: the character that was expected, the geometry type that
    // lacks its coordinates, or the name of the crs.
    const std::string t = escapedInput(text);
    switch (f.fault) {
    case Fault::JsonTrailingText: return ja ? "JSON の値の後ろに文字があります" : "text after the end of the JSON value";
    case Fault::JsonCharacterExpected: return ja ? "'" + t + "' がありません" : "expected '" + t + "'";
    case Fault::JsonDepth: return ja ? "入れ子が深すぎます" : "nested too deeply";
    case Fault::JsonTextEnds:
        return ja ? "値があるべきところでテキストが終わっています" : "the text ends where a value should be";
    case Fault::JsonMemberName: return ja ? "メンバーの名前がありません" : "expected a member name";
    case Fault::JsonValue: return ja ? "JSON の値ではありません" : "not a JSON value";
    case Fault::JsonStringLineBreak: return ja ? "文字列の中に改行があります" : "a line break inside a string";
    case Fault::JsonStringOpen: return ja ? "文字列が閉じていません" : "a string is not closed";
    case Fault::GeojsonObject: return ja ? "GeoJSON のオブジェクトがありません" : "a GeoJSON object is expected";
    case Fault::GeojsonTypeMissing: return ja ? "\"type\" のないオブジェクトです" : "an object without a \"type\"";
    case Fault::GeojsonFeaturesMissing:
        return ja ? "\"features\" のない FeatureCollection です" : "a FeatureCollection without \"features\"";
    case Fault::GeojsonFeatureExpected:
        return ja ? "\"features\" の要素が Feature ではありません" : "a member of \"features\" is not a Feature";
    case Fault::GeojsonGeometryMissing: return ja ? "\"geometry\" のない Feature です" : "a Feature without \"geometry\"";
    case Fault::GeojsonGeometryTypeMissing: return ja ? "\"type\" のないジオメトリです" : "a geometry without a \"type\"";
    case Fault::GeojsonGeometriesMissing:
        return ja ? "\"geometries\" のない GeometryCollection です" : "a GeometryCollection without \"geometries\"";
    case Fault::GeojsonCoordinatesMissing:
        return ja ? "\"coordinates\" のない " + t + " です" : t + " without \"coordinates\"";
    case Fault::GeojsonPolygonArray:
        return ja ? "MultiPolygon の多角形が配列ではありません" : "a polygon of a MultiPolygon is not an array";
    case Fault::GeojsonRingShort: return ja ? "リングには 4 つ以上の位置が必要です" : "a ring needs four positions or more";
    case Fault::GeojsonPosition: return ja ? "位置が [経度, 緯度] ではありません" : "a position is not [longitude, latitude]";
    case Fault::GeojsonRingsMissing: return ja ? "リングのない多角形です" : "a polygon without rings";
    case Fault::GeojsonCrsForm:
        return ja ? "crs が {\"type\":\"name\",\"properties\":{\"name\":...}} の形ではありません。位置が経度・緯度か"
                    "わかりません"
                  : "a crs that is not {\"type\":\"name\",\"properties\":{\"name\":...}}: its positions may not be "
                    "longitude and latitude";
    case Fault::GeojsonCrs:
        return ja ? "crs の " + t + " は経度・緯度 (度) ではありません (読めるのは CRS84、EPSG:4326、EPSG:6668、EPSG:4612)"
                  : "the crs " + t +
                        " is not longitude and latitude in degrees (read are CRS84, EPSG:4326, EPSG:6668 and "
                        "EPSG:4612)";
    default: return {};
    }
}

} // namespace

// The full message for a fault. `text` is what the fault is about, and for PositionSyntax f.at is
// a byte offset into it. Fault::None gives an empty string, and so does a fault that neither this
// switch nor the two helpers name.
std::string describeFault(const FaultAt& f, std::string_view text, Language lang)
{
    const bool ja = lang == Language::Japanese;
    switch (f.fault) {
    case Fault::None: return {};
    case Fault::PositionEmpty: return ja ? "位置が空です" : "the position is empty";
    case Fault::PositionSyntax:
        // An offset at or past the end means that the text stopped where more was needed. There is
        // no character to quote then, so the message says that instead: "35.6," with at = 5 ends
        // too soon.
        if (f.at >= text.size())
            return ja ? "位置 " + quotedInput(text) + " が途中で終わっています"
                      : "the position " + quotedInput(text) + " ends too soon";
        return ja ? "位置 " + quotedInput(text) + " の '" + characterAt(text, f.at) + "' (" + placeOf(text, f.at) +
                        " 文字目) が読めません"
                  : "the position " + quotedInput(text) + " cannot be read at '" + characterAt(text, f.at) +
                        "' (character " + placeOf(text, f.at) + ")";
    case Fault::MinutesRange:
        return ja ? "位置 " + quotedInput(text) + " の分が 60 以上です"
                  : "the position " + quotedInput(text) + " has minutes of 60 or more";
    case Fault::SecondsRange:
        return ja ? "位置 " + quotedInput(text) + " の秒が 60 以上です"
                  : "the position " + quotedInput(text) + " has seconds of 60 or more";
    case Fault::PackedNumber:
        return ja ? "記号のない数 " + quotedInput(text) +
                        " は度分秒をつないだものか度か決められません: 35°40'30.5\" のように記号を付けるか、度の小数で書いてください"
                  : "the bare number " + quotedInput(text) +
                        " could be packed degrees, minutes and seconds: write it with marks (35°40'30.5\") or in "
                        "decimal degrees";
    case Fault::OutsideArea:
        return ja ? "コードがない位置です (北緯6°40′〜66°40′・東経110°〜200°の外)"
                  : "no code for this position (outside 6°40′–66°40′ N, 110°–200° E)";
    // The value is optional in the two range faults: with an empty text naming leaves it out, and
    // describeFaultKind relies on that to get "the latitude is beyond ±90°".
    case Fault::LatitudeRange:
        return ja ? naming("緯度", text, " ", "が ±90° を超えています") : naming("the latitude", text, "", " is beyond ±90°");
    case Fault::LongitudeRange:
        return ja ? naming("経度", text, " ", "が -180°〜360° の外です")
                  : naming("the longitude", text, "", " is not between -180° and 360°");
    case Fault::LevelUnknown:
        return ja ? "区画の大きさ " + quotedInput(text) + " はありません: 1, 2, 5x, 2x, 3, 4, 5, 6 のどれかです"
                  : "no level " + quotedInput(text) + ": a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6";
    case Fault::LevelsDiffer:
        return ja ? "コードの区画の大きさが違います (距離は同じ大きさの区画の間で数えます)"
                  : "the codes are of different levels (steps are counted between cells of one level)";
    case Fault::NotCoarser:
        return ja ? "大きさ " + escapedInput(text) + " はこの区画を含む大きさではありません"
                  : "level " + escapedInput(text) + " is not a level of cells that hold this one";
    case Fault::NotFiner:
        return ja ? "大きさ " + escapedInput(text) + " はこの区画を分ける大きさではありません"
                  : "level " + escapedInput(text) + " is not a level of cells that divide this one";
    case Fault::NoParent:
        return ja ? "第1次地域区画の上の区画はありません" : "a first-level cell has no parent";
    case Fault::StepsNegative:
        return ja ? "歩数 " + escapedInput(text) + " が 0 未満です" : "the number of steps " + escapedInput(text) + " is below 0";
    case Fault::NeighboursDistance:
        return ja ? "周りの区画は 1 歩以上先にあります: 距離は 1 以上です"
                  : "neighbours lie 1 step away or more: the distance is 1 or more";
    case Fault::ModeUnknown:
        return ja ? "方法 " + quotedInput(text) + " はありません: overlap, centre (center), inside のどれかです"
                  : "no cover mode " + quotedInput(text) + ": a mode is one of overlap, centre (or center), inside";
    // The number quoted here can be thousands of digits long; quotedInput cuts it to its first 40
    // bytes. The limit is printed from the constant, so the message follows a change of it.
    case Fault::DigitsTooMany:
        return ja ? "数 " + quotedInput(text) + " の有効数字が " + numberText(exact::kMostSignificantDigits) +
                        " 桁を超えています (位置にそれほどの桁は要りません)"
                  : "the number " + quotedInput(text) + " has more than " +
                        numberText(exact::kMostSignificantDigits) + " significant digits (no position needs so many)";
    case Fault::TwofoldFormUnknown:
        return ja ? "2倍地域メッシュの形 " + quotedInput(text) + " はありません: standard か row-column です"
                  : "no 2x form " + quotedInput(text) + ": it is standard or row-column";
    case Fault::BoxSouthNorth: return ja ? "南が北より北にあります" : "the south lies north of the north";
    case Fault::BoxWestEast: return ja ? "西が東より東にあります" : "the west lies east of the east";
    case Fault::AreaOutside:
        return ja ? "範囲がすべてコードのある区域 (北緯6°40′〜66°40′・東経110°〜200°) の外です"
                  : "the area lies wholly outside the area that has codes (6°40′–66°40′ N, 110°–200° E)";
    case Fault::NotDegrees:
        // Without a coordinate to show, the sentence changes to speak of the coordinates in
        // general, so that no gap is left in the middle of it.
        if (!text.empty())
            return ja ? "座標 " + escapedInput(text) + " は経度・緯度 (度) ではありません"
                      : "the coordinate " + escapedInput(text) + " is no longitude or latitude in degrees";
        return ja ? "座標が経度・緯度 (度) ではありません" : "the coordinates are no longitude and latitude in degrees";
    case Fault::GeometryType:
        return ja ? "図形 " + escapedInput(text) + " は面 (Polygon, MultiPolygon) ではありません"
                  : "the geometry " + escapedInput(text) + " is no Polygon or MultiPolygon";
    case Fault::NumberSyntax:
        return ja ? "数が読めません: " + quotedInput(text) : "not a number: " + quotedInput(text);
    case Fault::LevelMismatch:
        return ja ? "区画の大きさが合いません" : "the level does not fit the cell";
    case Fault::TooManyCells: return ja ? "区画が上限より多くなります" : "more cells than the limit";
    case Fault::Stopped: return ja ? "中断しました" : "stopped";
    default: break;
    }
    // This relies on the order of the enumeration: the JSON and GeoJSON faults stand from
    // JsonTrailingText on, the code faults before it. DigitsTooMany stands after them too, but its
    // case above has already returned. A later fault that is neither JSON nor GeoJSON needs a case
    // above as well, or it ends in geojsonFault with an empty message.
    if (f.fault >= Fault::JsonTrailingText)
        return geojsonFault(f, text, lang);
    return codeFault(f, text, lang);
}

// Words for a kind of fault with no input at hand, such as a heading over many cases. The faults
// listed have wording of their own because describeFault would quote an empty text for them, and
// for PositionSyntax would even say that the position ends too soon, since offset 0 is already the
// end of an empty text.
std::string describeFaultKind(Fault fault, Language lang)
{
    switch (fault) {
    case Fault::PositionEmpty: return std::string(tr(lang, "位置が空です", "the position is empty"));
    case Fault::PositionSyntax: return std::string(tr(lang, "読めません", "cannot be read"));
    case Fault::MinutesRange: return std::string(tr(lang, "分が 60 以上です", "minutes of 60 or more"));
    case Fault::SecondsRange: return std::string(tr(lang, "秒が 60 以上です", "seconds of 60 or more"));
    case Fault::PackedNumber:
        return std::string(tr(lang, "記号のない 4 桁以上の数", "a bare number of four or more whole digits"));
    // The others go through the full message with offset 0 and no text, which stays in range for
    // the substr calls in codeFault.
    default: return describeFault({fault, 0}, {}, lang);
    }
}

// Only the fault and its value are held, and the sentence is made at each call, so one refusal can
// be told in either language.
std::string Refusal::describe(Language language) const { return describeFault(fault, value, language); }

// A name that does not depend on the language. The view points at a string literal and stays valid
// for the whole run; a number outside the table gives an empty view.
std::string_view faultName(Fault fault)
{
    // Indexed by the numeric value of the fault, so the names must stand in the order of the
    // enumeration, and a fault inserted in the middle needs its name at the same place.
    static constexpr std::string_view kNames[] = {
        "None",          "PositionEmpty",  "PositionSyntax",   "MinutesRange",  "SecondsRange",     "PackedNumber",
        "OutsideArea",   "NumberSyntax",   "CodeEmpty",        "CodeCharacter", "CodeLength",       "FirstLevelPart",
        "SecondLevelDigit", "FivefoldDigit", "TwofoldRowColumn", "TwofoldOdd",  "NinthDigit",       "HalfDigit",
        "QuarterDigit",  "EighthDigit",    "CodeExtension",    "LevelMismatch", "TooManyCells",     "Stopped",
        "LatitudeRange", "LevelUnknown",   "LevelsDiffer",     "NotCoarser",    "NotFiner",         "NoParent",
        "StepsNegative", "NeighboursDistance", "ModeUnknown",    "LongitudeRange",   "BoxSouthNorth", "BoxWestEast",      "AreaOutside",
        "NotDegrees",    "GeometryType",   "TwofoldFormUnknown",
        "JsonTrailingText", "JsonCharacterExpected", "JsonDepth", "JsonTextEnds", "JsonMemberName", "JsonValue",
        "JsonStringLineBreak", "JsonStringOpen",
        "GeojsonObject", "GeojsonTypeMissing", "GeojsonFeaturesMissing", "GeojsonFeatureExpected",
        "GeojsonGeometryMissing", "GeojsonGeometryTypeMissing", "GeojsonGeometriesMissing",
        "GeojsonCoordinatesMissing", "GeojsonPolygonArray", "GeojsonRingShort", "GeojsonPosition",
        "GeojsonRingsMissing", "GeojsonCrsForm", "GeojsonCrs", "DigitsTooMany",
    };
    // This compares the counts only: a missing name stops the build, but two names in the wrong
    // order still compile.
    static_assert(std::size(kNames) == static_cast<std::size_t>(kLastFault) + 1, "a name for every fault");
    const auto k = static_cast<std::size_t>(fault);
    return k < std::size(kNames) ? kNames[k] : std::string_view{};
}

// Advice on how to put the input right, kept apart from the message that says what is wrong. An
// empty view means that there is none for this fault, so a caller can test for that before
// printing.
std::string_view faultHint(Fault fault, Language lang)
{
    switch (fault) {
    case Fault::BoxSouthNorth:
    case Fault::BoxWestEast: return tr(lang, "順序は 南, 西, 北, 東 です", "the order is south, west, north, east");
    case Fault::AreaOutside:
    case Fault::NotDegrees:
    case Fault::GeojsonCrsForm:
    case Fault::GeojsonCrs:
        return tr(lang, "位置は経度・緯度 (度) の順です。別の座標系なら経度・緯度 (JGD2011, EPSG:6668) に変換してください",
                  "positions are longitude, then latitude, in degrees; transform data in another coordinate system "
                  "to longitude and latitude (JGD2011, EPSG:6668) first");
    case Fault::LevelUnknown:
        return tr(lang, "大きさは 1, 2, 5x, 2x, 3, 4, 5, 6 のどれかです", "a level is one of 1, 2, 5x, 2x, 3, 4, 5, 6");
    case Fault::TwofoldOdd:
    case Fault::TwofoldRowColumn:
        return tr(lang, "2倍地域メッシュのコードは標準の偶数の形 (553963445) で読みます。ウィンドウの行・列の形は別に指定します",
                  "a 2x code is read in the standard's even-digit form (553963445); the windows' row-and-column "
                  "form is asked for apart");
    // Faults without a hint end here, among them those whose message already says what is
    // accepted, such as ModeUnknown.
    default: return {};
    }
}

std::string quotedInput(std::string_view text) { return '"' + escapedInput(text) + '"'; }

// Makes input fit for one line of a message: whole UTF-8 characters are kept, control characters
// and stray bytes become visible escapes, and a long text is cut. Each turn of the loop consumes
// one whole character or one byte, so it comes to an end on malformed text too.
std::string escapedInput(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    // The limit is tested only where a character starts, so none is cut in half. Of a long run of
    // three-byte full-width digits 14 are kept: the last starts at byte 39 and the loop stops at
    // 42. Escapes can make the output longer than the limit.
    while (i < text.size() && i < kQuotedLength) {
        // Plain char may be signed; without the cast a byte such as 0xC2 could be negative, and
        // the comparisons and the table lookups below would go wrong.
        const auto u = static_cast<unsigned char>(text[i]);
        const std::size_t len = readUtf8(text, i).length;
        // C1 control characters (U+0080 to U+009F) are written out like the others: some
        // terminals act on them.
        const bool c1 = len == 2 && u == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // Only a complete character of two bytes or more is copied as it stands. ASCII has length
        // 1, and a malformed sequence has length 0 or npos; both go on to the byte-by-byte cases
        // below.
        if (len > 1 && len != std::string_view::npos && !c1) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        if (u == '\n') {
            out += "\\n";
        } else if (u == '\r') {
            out += "\\r";
        } else if (u == '\t') {
            out += "\\t";
        } else if (c1) {
            // Both bytes of the character are written: U+0085 is C2 85 in UTF-8 and becomes
            // \xc2\x85. U+00A0, the first character after this range, is copied whole above.
            for (const unsigned char b : {u, static_cast<unsigned char>(text[i + 1])}) {
                out += "\\x";
                out += kHex[b >> 4];
                out += kHex[b & 0xF];
            }
            // Skips the second byte; the increment at the end of the loop accounts for the first.
            // Without this the second byte would be escaped twice.
            ++i;
        } else if (u < 0x20 || u >= 0x7F) {
            // Control characters, and bytes that start no whole character.
            out += "\\x";
            // The high four bits pick the first hex digit and the low four the second: 0x1B gives
            // 1 and b, so an escape character shows as \x1b.
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += static_cast<char>(u);
        }
        ++i;
    }
    // Dots appear only when input is left over, so a text of exactly 40 bytes is shown without
    // them.
    if (i < text.size())
        out += "...";
    return out;
}

std::string doubleText(double v)
{
    // Handled before to_chars so that the word is the same on each platform and carries no sign or
    // payload.
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v > 0 ? "inf" : "-inf";
    // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308, so
    // the buffer always suffices and the result's error code needs no test. to_chars writes no
    // terminating zero, which is why the string is built from the start and the returned end.
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Takes counts and sizes, which are unsigned. A negative argument would be converted first and
// print as a huge number: -1 as 18446744073709551615.
std::string numberText(std::uint64_t v)
{
    std::string out;
    appendInt(out, v);
    return out;
}

} // namespace mesh
