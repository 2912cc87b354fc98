// The web map's point information: what the parser cuts out, and the whole import on the engine.
#include "tests/presenter/engine_fixture.h"
#include "import/web_map.h"

#include <gtest/gtest.h>

#include <optional>

namespace mesh::test {
namespace {

// Checks the web map import at two levels. parseWebMap alone turns a text into four optional
// boxes, and BtnGSIClick takes the same kind of text through the window to the formatted
// coordinates and mesh codes. The click clears the window before it asks for the clipboard text,
// so a reader that throws leaves empty controls but an unchanged engine state. This example serves
// both levels, once as it stands and once with an ASCII colon before the elevation.
const std::string kExample = "住所:福島県只見町−（付近の住所。正確な所属を示すとは限らない。）\r\n"
                             "37度12分25.52秒 139度25分51.02秒\r\n"
                             "37.207089,139.430838  ズーム:13\r\n"
                             "UTMポイント：54SUG60761900\r\n"
                             "標高：1137m（10m）\r\n";

// The parser finds the elevation only behind an ASCII colon, so this variant yields 1137 where
// kExample yields none. The text must contain the fullwidth marker: otherwise find returns npos
// and replace throws std::out_of_range.
std::string withAsciiColon(std::string text)
{
    const std::string full = "標高：";
    text.replace(text.find(full), full.size(), "標高:");
    return text;
}

using Opt = std::optional<std::string>;

Opt utf8(const std::optional<std::u16string>& s)
{
    return s ? Opt(toUtf8(*s)) : std::nullopt;
}

TEST(WebMap, Parser)
{
    // nullopt means that nothing was found for a box, an empty string that its marker was found
    // but nothing could be cut out. With 標高:1137m and no （ after the m, the elevation is therefore
    // empty and not absent.
    struct Case { std::string name, text; Opt address, latitude, longitude, elevation; };
    const std::string note = "（付近の住所。正確な所属を示すとは限らない。）";
    // Latitude degrees are the two characters before the 度 that was found, longitude degrees the
    // three before it. Too close to the start, the same number is taken from the start instead:
    // 度12分 gives "度1" as degrees. Minutes are whatever lies between 度 and 分, which is why 緯度1度
    // 37度12分 puts "1度 37度12" there. Minutes and whole seconds are padded to two digits, so 2分5.5秒
    // becomes 02'05.5".
    const Case cases[] = {
        {"help example: fullwidth colon, no elevation", kExample, "福島県只見町−", "37°12'25.52\"",
         "139°25'51.02\"", std::nullopt},
        {"ascii colon", withAsciiColon(kExample), "福島県只見町−", "37°12'25.52\"", "139°25'51.02\"", "1137"},
        {"one-digit minutes and seconds", "37度2分5.5秒 139度5分1.02秒", std::nullopt, "37°02'05.5\"",
         "139°05'01.02\"", std::nullopt},
        {"seconds .5", "37度12分.5秒 139度25分0.5秒", std::nullopt, "37°12'00.5\"", "139°25'00.5\"", std::nullopt},
        {"more than two decimals", "37度12分25.523秒 139度25分51.029秒", std::nullopt, "37°12'25.523\"",
         "139°25'51.029\"", std::nullopt},
        {"text before the address", "地理院地図 情報\r\n" + withAsciiColon(kExample), "福島県只見町−",
         "37°12'25.52\"", "139°25'51.02\"", "1137"},
        {"address holding 度 分 秒", "住所:北緯37度12分秒町" + note + "37度12分25.52秒 139度25分51.02秒",
         "北緯37度12分秒町", "37°12'25.52\"", "139°25'51.02\"", std::nullopt},
        {"no address marker: the first 度 is taken", "緯度1度 37度12分25.52秒 139度25分51.02秒", std::nullopt,
         "緯度°1度 37度12'25.52\"", "139°25'51.02\"", std::nullopt},
        // The search then starts at the 23rd character from the marker, inside the longitude here.
        {"address marker without （", "住所:福島県只見町 37度12分25.52秒 139度25分51.02秒", "",
         "39°25'51.02\"", std::nullopt, std::nullopt},
        {"empty clipboard", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"whole seconds", "37度12分25秒 139度25分51秒 標高:1137m（", std::nullopt, "37°12'25\"", "139°25'51\"",
         "1137"},
        {"one whole-second digit", "37度12分5秒 139度25分1秒", std::nullopt, "37°12'05\"", "139°25'01\"",
         std::nullopt},
        {"empty seconds", "37度12分秒 139度25分秒", std::nullopt, "37°12'00\"", "139°25'00\"", std::nullopt},
        // Without a 秒 the longitude is sought from the start again and finds the latitude's 度.
        {"no 秒 at all", "37度12分 139度25分", std::nullopt, "37°12'00\"", "37度°12'00\"", std::nullopt},
        {"秒 before 分", "37度25秒12分", std::nullopt, "37°25秒12'00\"", std::nullopt, std::nullopt},
        {"度 first", "度12分25.52秒", std::nullopt, "度1°12'25.52\"", std::nullopt, std::nullopt},
        {"only the latitude", "37度12分25.52秒", std::nullopt, "37°12'25.52\"", std::nullopt, std::nullopt},
        {"no latitude 度: the longitude's 度 serves it", "12分25.52秒 139度25分51.02秒", std::nullopt,
         "39°00'25.52\"", "139°25'51.02\"", std::nullopt},
        {"no 度 at all", "12分25.52秒 25分51.02秒", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"elevation marker without m（", "37度12分25.52秒 139度25分51.02秒 標高:1137m", std::nullopt,
         "37°12'25.52\"", "139°25'51.02\"", ""},
        {"m（ before the marker", "37度12分25.52秒 139度25分51.02秒 m（ 標高:1137m（", std::nullopt,
         "37°12'25.52\"", "139°25'51.02\"", ""},
        {"elevation copied as it stands", "37度12分25.52秒 139度25分51.02秒 標高: 1137.5 m（", std::nullopt,
         "37°12'25.52\"", "139°25'51.02\"", " 1137.5 "},
        {"longitude beyond 256 characters after the latitude",
         "37度12分25.52秒" + std::string(256, ' ') + "139度25分51.02秒", std::nullopt, "37°12'25.52\"",
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebMapBoxes boxes = parseWebMap(fromUtf8(c.text));
        // Converting through utf8 keeps nullopt apart from an empty string, so a box that was
        // never found cannot pass for an empty one.
        EXPECT_EQ(utf8(boxes.address), c.address);
        EXPECT_EQ(utf8(boxes.latitude), c.latitude);
        EXPECT_EQ(utf8(boxes.longitude), c.longitude);
        EXPECT_EQ(utf8(boxes.elevation), c.elevation);
    }
}

TEST(WebMap, ImportRunsTheKeyboardEntry)
{
    struct Case { std::string text; const char* ido; const char* kei; const char* elv; const char* std; };
    // The entry reformats what the parser delivers: 05.5 becomes 05.50, and the latitude gets a
    // leading blank. For 37°02'05.5" the codes start with 55, whose row begins at 36°40'. The
    // remaining 22.09 minutes hold four steps of 5 minutes, and the 2.09 left hold four of half a
    // minute, hence the two 4s in 55394046. An empty clipboard is no error and ends at zero
    // coordinates.
    const Case cases[] = {
        {kExample, " 37°12'25.52\"", "139°25'51.02\"", "", "55396344.99"},
        {withAsciiColon(kExample), " 37°12'25.52\"", "139°25'51.02\"", "1137", "55396344.11"},
        {"37度2分5.5秒 139度5分1.02秒", " 37°02'05.50\"", "139°05'01.02\"", "", "55394046.99"},
        {"37度12分25秒 139度25分51秒", " 37°12'25.00\"", "139°25'51.00\"", "", "55396344.99"},
        {"", " 00°00'00.00\"", "000°00'00.00\"", "", "0-1000000.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window w(Edition::Nordaq);
        w.set(Control::DispIkei1, "old");
        w.engine.BtnGSIClick([&] { return fromUtf8(c.text); });
        EXPECT_EQ(w.get(Control::EditIdo), c.ido);
        EXPECT_EQ(w.get(Control::EditKei), c.kei);
        EXPECT_EQ(w.get(Control::EditElv), c.elv);
        EXPECT_EQ(w.get(Control::LabelStd), c.std);
    }
}

TEST(WebMap, ClipboardErrorLeavesTheClearedWindowAndTheState)
{
    Window w(Edition::Nordaq);
    w.keyIn("37°12'25.52", "139°25'51.02", "1137");
    // Fills a control that the key entry is not given, so that its clearing can be seen as well.
    w.set(Control::Edit1, "福島県");
    // Taken after the key entry, so the comparison at the end is with a calculated position and
    // not with a fresh engine.
    const MeshState before = w.engine.state();
    EXPECT_THROW(w.engine.BtnGSIClick([]() -> std::u16string { throw std::runtime_error("held"); }),
                 std::runtime_error);
    EXPECT_EQ(w.get(Control::Edit1), "");
    EXPECT_EQ(w.get(Control::EditIdo), "");
    EXPECT_EQ(w.codes(), "     ");
    EXPECT_EQ(w.engine.state(), before);
}

TEST(WebMap, OddTextsFinishAndLeaveADefinedWindow)
{
    using namespace std::string_literals;
    std::u16string huge(10'000'000, u'度');
    std::u16string lone = u"37度12分25.52秒 139度25分51.02秒";
    // Index 3 is just behind 37度, so the lone surrogate becomes part of the latitude's minutes.
    lone.insert(3, 1, char16_t(0xD800));
    // The third text has 秒, 分 and 度 in reverse order and both markers closed with nothing between
    // them, followed by millions of 秒 to search through. The last one has a NUL inside the minutes
    // and one at the end, both kept by the s suffix.
    const std::u16string cases[] = {
        huge,
        std::u16string(10'000'000, u'x') + u"住所:",
        u"秒分度標高:m（住所:（"s + std::u16string(5'000'000, u'秒'),
        lone,
        u"37度1\0分25.52秒\0"s,
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.size());
        Window w(Edition::Nordaq);
        w.engine.BtnGSIClick([&] { return text; });
        // The click empties EditIdo first, so text in it shows that the entry ran and wrote it
        // again. No exception is tolerated here, unlike in a test that catches one.
        EXPECT_FALSE(w.get(Control::EditIdo).empty());
    }
}

} // namespace
} // namespace mesh::test
