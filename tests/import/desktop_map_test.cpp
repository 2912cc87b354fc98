// The desktop map's waypoint and position-mark texts on the engine: datum, fields, errors and
// the nested redisplays of a position mark.
#include "import/desktop_map.h"
#include "tests/presenter/engine_fixture.h"

#include <gtest/gtest.h>

namespace mesh::test {
namespace {

// Feeds texts to BtnKashmirClick through a callable in place of the clipboard, then reads the
// window's controls, its boxes and the engine's state. Successful imports are compared control by
// control, failing ones by a Snapshot taken around the click. Two failures are told apart: an
// unknown datum puts this message into Edit1 and returns normally, while a list that is too short
// throws ListIndexError. The position-mark test also depends on the order in which controls are
// written.
const char* const kBad = "不正データです";

struct Imported {
    const char* name;
    std::string text;
    const char* edit1;
    const char* zahyo;
    const char* std; // LabelStd with both boxes as the import leaves them
    const char* elv; // EditElv
};

TEST(DesktopMap, Imports)
{
    // The coordinates pack degrees, minutes and seconds: 37.122552 is 37°12'25.52" and 139.255102
    // is 139°25'51.02". In LabelStd, 37.207 × 1.5 gives 55 and 139 − 100 gives 39, followed by
    // 6344 for the finer cells. The ending .11 agrees with 1137 divided by 100, and .99 stands
    // where the elevation is empty.
    const Imported cases[] = {
        {"minimal waypoint", "山頂,37.122552,139.255102,1137,WGS84", "ウェイポイント［山頂］から計算", "WGS84",
         "55396344.11", "1137"},
        {"Tokyo waypoint", "山頂,37.122552,139.255102,1137,Tokyo", "ウェイポイント［山頂］から計算", "Tokyo",
         "55396344.11N", "1137"},
        {"WGS 84 with a space", "山頂,37.122552,139.255102,1137,WGS 84", "ウェイポイント［山頂］から計算", "WGS84",
         "55396344.11", "1137"},
        {"minimal position mark", "地点,37.122552,139.255102,,,Tokyo,Kashmir", "位置のマーク［地点］から計算",
         "Tokyo", "55396344", ""},
        {"spaces vanish from the name", "富士山 頂上,37.122552,139.255102,1137,WGS84",
         "ウェイポイント［富士山頂上］から計算", "WGS84", "55396344.11", "1137"},
        {"ideographic space stays", "富士山\u3000頂上,37.122552,139.255102,1137,WGS84",
         "ウェイポイント［富士山\u3000頂上］から計算", "WGS84", "55396344.11", "1137"},
        {"quoted name with a comma", "\"山頂,北\",37.122552,139.255102,1137,WGS84",
         "ウェイポイント［山頂,北］から計算", "WGS84", "55396344.11", "1137"},
        {"two commas: empty elevation", "山頂,37.122552,139.255102,,WGS84", "ウェイポイント［山頂］から計算",
         "WGS84", "55396344.99", ""},
        {"trailing line break", "山頂,37.122552,139.255102,1137,WGS84\r\n", "ウェイポイント［山頂］から計算",
         "WGS84", "55396344.11", "1137"},
        {"two lines are one list", "山頂,37.122552,139.255102\r\n1137,Tokyo", "ウェイポイント［山頂］から計算",
         "Tokyo", "55396344.11N", "1137"},
        {"latitude without hundredths", "山頂,37.1225,139.2551,1137,WGS84", "ウェイポイント［山頂］から計算",
         "WGS84", "55396344.11", "1137"},
        {"quoted latitude is trimmed", "山頂,\" 37.122552\t\",139.255102,1137,WGS84",
         "ウェイポイント［山頂］から計算", "WGS84", "55396344.11", "1137"},
    };
    for (const Imported& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(Edition::Velmor, 1);
        w.engine.BtnKashmirClick([&] { return fromUtf8(c.text); });
        EXPECT_EQ(w.get(Control::Edit1), c.edit1);
        EXPECT_EQ(w.get(Control::LabelZahyo), c.zahyo);
        EXPECT_EQ(w.get(Control::LabelStd), c.std);
        EXPECT_EQ(w.get(Control::EditElv), c.elv);
        // The mark follows the datum even where LabelStd shows no N: the Tokyo position mark has
        // lost its extension, yet DatumMark is still N.
        EXPECT_EQ(toUtf8(w.engine.state().DatumMark), std::string(c.zahyo) == "Tokyo" ? "N" : "");
        // Five bytes, not characters: a blank, two digits and the degree sign, which takes two
        // bytes in UTF-8.
        EXPECT_EQ(w.get(Control::EditIdo).substr(0, 5), " 37°");
    }
}

struct Snapshot {
    MeshState state;
    std::string texts;
    bool chk1, chk2;
    static Snapshot of(const Window& w)
    {
        std::string texts;
        // Walks the controls by number up to LabelZahyo, so one declared after it would escape the
        // comparison. The bar between texts keeps "ab" and "c" from looking equal to "a" and "bc".
        for (int c = 0; c <= int(Control::LabelZahyo); ++c)
            texts += w.get(Control(c)) + "|";
        return {w.engine.state(), texts, w.form.checked(Box::CHK1), w.form.checked(Box::CHK2)};
    }
    bool operator==(const Snapshot&) const = default;
};

TEST(DesktopMap, UnknownDatumChangesOnlyTheInformationLine)
{
    // The datum must match exactly, including case. The text ending in a comma has an empty fifth
    // field, so it is an unknown datum and not a short list. In the last text the unquoted comma
    // in the name shifts the fields, and 1137 lands where the datum is read.
    for (const char* text : {"山頂,37.1,139.2,1137,wgs84", "山頂,37.1,139.2,1137,WGS-84", "山頂,37.1,139.2,1137,",
                             "地点,37.1,139.2,,,WGS-84,Kashmir", "山頂,北,37.1,139.2,1137,WGS84"}) {
        SCOPED_TRACE(text);
        Window w(Edition::Velmor);
        // A good Tokyo import first gives the window and the state values of their own, so that a
        // reset or a partly applied second import shows up.
        w.engine.BtnKashmirClick([] { return fromUtf8("前,37.122552,139.255102,1137,Tokyo"); });
        Snapshot expected = Snapshot::of(w);
        w.engine.BtnKashmirClick([&] { return fromUtf8(text); });
        EXPECT_EQ(w.get(Control::Edit1), kBad);
        // Puts back the line the first import wrote, so that the comparison covers everything
        // except the message.
        w.set(Control::Edit1, "ウェイポイント［前］から計算");
        EXPECT_TRUE(Snapshot::of(w) == expected);
    }
}

TEST(DesktopMap, TooFewFieldsOrNoClipboardChangeNothing)
{
    struct Case { const char* text; const char* message; };
    // The number in the message is the zero-based index of the missing datum field: 4 for a
    // waypoint, 5 for a position mark. Four fields end at index 3, so a waypoint fails at 4; an
    // empty text fails there too.
    const Case cases[] = {
        {"山頂,37.122552,139.255102,1137", "リストのインデックスが範囲を超えています (4)"},
        {"", "リストのインデックスが範囲を超えています (4)"},
        {"\r\n", "リストのインデックスが範囲を超えています (4)"},
        {"地点,37.122552,139.255102,,Kashmir", "リストのインデックスが範囲を超えています (5)"},
        // A name holding the marker word makes a waypoint read as a position mark.
        {"Kashmir山頂,37.122552,139.255102,1137,WGS84", "リストのインデックスが範囲を超えています (5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window w(Edition::Velmor);
        w.engine.BtnKashmirClick([] { return fromUtf8("前,37.122552,139.255102,1137,Tokyo"); });
        const Snapshot before = Snapshot::of(w);
        try {
            w.engine.BtnKashmirClick([&] { return fromUtf8(c.text); });
            // Marks a click that returns normally. An exception of another type is not caught here
            // and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const ListIndexError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(Snapshot::of(w) == before);
    }
    Window w(Edition::Velmor);
    const Snapshot before = Snapshot::of(w);
    // The return type has to be spelled out, since a body that only throws would be deduced as
    // returning void.
    EXPECT_THROW(w.engine.BtnKashmirClick([]() -> std::u16string { throw std::runtime_error("held"); }),
                 std::runtime_error);
    EXPECT_TRUE(Snapshot::of(w) == before);
}

TEST(DesktopMap, PositionMarkRedisplaysThePreviousPositionBeforeTheNewOne)
{
    Window w(Edition::Velmor, 1);
    w.engine.BtnKashmirClick([] { return fromUtf8("山頂,37.122552,139.255102,1137,WGS84"); });
    ASSERT_EQ(w.get(Control::DispIkei1), "37.1225,139.2551,1137");
    // Recording starts after the first import, so the first recorded write belongs to the position
    // mark.
    w.form.recordWrites = true;
    w.engine.BtnKashmirClick([] { return fromUtf8("地点,36.000000,140.000000,,,Tokyo,Kashmir"); });

    EXPECT_FALSE(w.form.checked(Box::CHK1));
    EXPECT_FALSE(w.form.checked(Box::CHK2));
    EXPECT_EQ(w.handlerRuns[Box::CHK1], 1);
    EXPECT_EQ(w.handlerRuns[Box::CHK2], 1);
    // The writes in order: datum label, the previous position recalculated without elevation
    // (CHK1Click, with the extension still ticked), its codes without extension (CHK2Click),
    // the information line, then the new position.
    std::vector<std::string> lines, stds;
    for (const auto& [control, text] : w.form.writes) {
        if (control == Control::DispIkei1)
            lines.push_back(toUtf8(text));
        if (control == Control::LabelStd)
            stds.push_back(toUtf8(text));
    }
    EXPECT_EQ(w.form.writes.front().first, Control::LabelZahyo);
    EXPECT_EQ(lines, (std::vector<std::string>{"37.1225,139.2551", "36.0000,140.0000"}));
    // Three writes against two for DispIkei1, because the CHK2 step rewrites the codes but not
    // that line. For the new position 36 × 1.5 gives 54 and 140 − 100 gives 40, with zeros for the
    // finer cells.
    EXPECT_EQ(stds, (std::vector<std::string>{"55396344.11", "55396344", "54400000"}));
    EXPECT_EQ(w.get(Control::EditElv), "");
    EXPECT_EQ(w.get(Control::Edit1), "位置のマーク［地点］から計算");

    // A later waypoint leaves the boxes unticked.
    w.engine.BtnKashmirClick([] { return fromUtf8("山頂,37.122552,139.255102,1137,WGS84"); });
    EXPECT_FALSE(w.form.checked(Box::CHK1));
    EXPECT_EQ(w.get(Control::DispIkei1), "37.1225,139.2551");
    EXPECT_EQ(w.get(Control::LabelStd), "55396344");
}

TEST(DesktopMap, OddTextsFinish)
{
    using namespace std::string_literals;
    std::u16string many;
    for (int i = 0; i < 1'000'000; ++i)
        many += u"a,";
    // The first text has a million fields with "a" as datum, the third only empty fields. The lone
    // surrogates stand in the name and the elevation, with a valid datum behind them, so they
    // travel through the whole import. The s suffix keeps the characters after the NUL.
    const std::u16string cases[] = {
        many,
        std::u16string(10'000'000, u'"'),
        std::u16string(10'000'000, u','),
        char16_t(0xD800) + u",37.1,139.2,"s + char16_t(0xDC00) + u",Tokyo",
        u"a\0b,37.1,139.2,1,WGS84"s,
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.size());
        Window w(Edition::Velmor);
        // Only the short-list error is an accepted outcome besides a normal return.
        try {
            w.engine.BtnKashmirClick([&] { return text; });
        } catch (const ListIndexError&) {
        }
    }
}

} // namespace
} // namespace mesh::test
