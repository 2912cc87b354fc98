// The keyboard entry: how typed notations normalise into working texts and what the
// calculation then reads from them.
#include "tests/presenter/engine_fixture.h"

#include <gtest/gtest.h>

namespace mesh::test {
namespace {

struct Typed {
    const char* typed;
    const char* working; // as the handler stores it, before the calculation widens it
    const char* shown;   // box text without the latitude's leading space and the closing mark
};

const char* const kBad = "不正データです";

TEST(KeyboardEntry, LatitudeNotations)
{
    const Typed cases[] = {
        {" 37°12'25.52\"", "37.122552", "37°12'25.52"},
        {"37°12'25", "37.1225", "37°12'25.00"},
        {"37°12'25\"", "37.1225", "37°12'25.00"},
        {"37°1225", "37.1225", "37°12'25.00"},
        {"37ｰ1225", "37.1225", "37°12'25.00"},
        {"37 1225", "37 1225", "37°12'25.00"},
        {"37°12'", "37.12", "37°12'00.00"},
        {"37", "37", "37°00'00.00"},
        {"37°05'03", "37.0503", "37°05'03.00"},
        {"37°5'3", "37.53", "37°53'00.00"},
        {"37°12'25.5234", "37.12255234", "37°12'25.52"},
        {"37.1225", "371225", "37°22'50.00"},
        {"37.122552", "37122552", "37°22'55.20"},
        {"37.207089", "37207089", "37°07'08.90"},
        {"5.30", "530", "53°00'00.00"},
        {"5°30", "5.30", "5.°00'00.00"},
        {"05°30", "05.30", "05°30'00.00"},
        {"", "", "00°00'00.00"},
        {"   ", "", "00°00'00.00"},
        {"\t37°12'25\r\n", "37.1225", "37°12'25.00"},
        {"37ﾟ1225", "37ﾟ1225", "37°12'25.00"}, // not normalised, but on the position nobody reads
        {"37 12 25", "37 12 25", "37°12' 2.50"}, // inner spaces shift the fields
        {"37度12分25秒", "37度12分25秒", nullptr},
        {"不正データです", "不正データです", nullptr},
        {"37°12’25”", "37.12’25”", nullptr}, // typographic marks stay
        {"\u300037°12'25", "\u300037.1225", nullptr}, // the ideographic space is not trimmed
        // Longer than a short typed text: the same rules over the whole of it.
        {"37°12'25.52345678901234567890123456789\"", "37.122552345678901234567890123456789", "37°12'25.52"},
        {"37°12'25.52''\"ｰ", "37.122552.", "37°12'25.52"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(toUtf8(normalizeCoordinate(fromUtf8(c.typed))), c.working);
        Window w(Edition::Nordaq);
        w.keyIn(c.typed, "139°25'51.02\"", "1137");
        const std::string box = c.shown ? std::string(" ").append(c.shown).append("\"") : kBad;
        EXPECT_EQ(w.get(Control::EditIdo), box);
        if (c.shown) {
            EXPECT_EQ(w.get(Control::EditKei), "139°25'51.02\"");
            EXPECT_EQ(w.get(Control::EditElv), "1137");
        }
    }
}

TEST(KeyboardEntry, LongitudeNotations)
{
    const Typed cases[] = {
        {"139°25'51.02\"", "139.255102", "139°25'51.02"},
        {"139ｰ2551", "139.2551", "139°25'51.00"},
        {"139.2551", "1392551", "139°55'10.00"},
        {"139.430838", "139430838", "139°30'83.80"},
        {"99°30", "99.30", "99.°00'00.00"},
        {"99.30", "9930", "993°00'00.00"},
        {"099°30", "099.30", "099°30'00.00"},
        {"", "", "000°00'00.00"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(toUtf8(normalizeCoordinate(fromUtf8(c.typed))), c.working);
        Window w(Edition::Velmor);
        w.keyIn(" 37°12'25.52\"", c.typed, "");
        EXPECT_EQ(w.get(Control::EditKei), std::string(c.shown) + "\"");
        EXPECT_EQ(w.get(Control::EditIdo), " 37°12'25.52\"");
    }
}

TEST(KeyboardEntry, ElevationBoxIsOnlyTrimmed)
{
    struct Case { const char* typed; const char* elvText; bool ok; };
    const Case cases[] = {
        {" 1137 ", "1137", true},
        {"", "", true},
        {"1137m", "1137m", false},
        {"\u30001137", "\u30001137", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Window w(Edition::Nordaq);
        w.keyIn("37°12'25.52", "139°25'51.02", c.typed);
        EXPECT_EQ(toUtf8(w.engine.state().ElvText), c.elvText);
        EXPECT_EQ(w.get(Control::EditIdo) == kBad, !c.ok);
    }
}

TEST(KeyboardEntry, PressingAgainReproducesThePosition)
{
    Window w(Edition::Nordaq, 3);
    w.keyIn("37°12'25.52", "139°25'51.02", "1137");
    const MeshState first = w.engine.state();
    const std::string line = w.get(Control::DispIkei1);
    const std::string codes = w.codes();
    w.engine.BtnKeyInClick();
    EXPECT_EQ(w.engine.state(), first);
    EXPECT_EQ(w.get(Control::DispIkei1), line);
    EXPECT_EQ(w.codes(), codes);
    EXPECT_EQ(codes, "553963.11 5539631.11 553963225.11 55396344.11 553963443.11 5539634434.11");
}

TEST(KeyboardEntry, WritesTheCodesTwiceAndAlsoAfterAFailure)
{
    Window w(Edition::Nordaq);
    w.form.recordWrites = true;
    w.keyIn("37°12'25.52", "139°25'51.02", "1137");
    int label2ndWrites = 0;
    for (const auto& [control, text] : w.form.writes)
        label2ndWrites += control == Control::Label2nd;
    EXPECT_EQ(label2ndWrites, 2);

    // After clearing and a failing entry the labels show the last good position again.
    w.engine.BtnClrClick();
    w.keyIn("37°12'25.52", "139°25'51.02", "1137m");
    EXPECT_EQ(w.get(Control::EditIdo), kBad);
    EXPECT_EQ(w.codes(), "553963.11 5539631.11 553963225.11 55396344.11 553963443.11 5539634434.11");
    // Pressing again on the error text normalises it unchanged and fails again.
    w.engine.BtnKeyInClick();
    EXPECT_EQ(w.get(Control::EditIdo), kBad);
}

TEST(KeyboardEntry, FailureBeforeAnyPositionShowsTheInitialCodes)
{
    Window w(Edition::Velmor);
    w.keyIn("3x", "139", "");
    EXPECT_EQ(w.get(Control::EditIdo), kBad);
    EXPECT_EQ(w.codes(), " 1 005  1 11");
}

} // namespace
} // namespace mesh::test
