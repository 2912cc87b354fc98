// The calculation of one position: display texts, digits, the standard code, the elevation
// code, failures that change only what came before them, and the options' side effects.
#include "tests/presenter/engine_fixture.h"

#include <gtest/gtest.h>

#include <array>


namespace mesh::test {
namespace {

// The error text goes into the latitude box whichever part failed: a bad longitude or elevation
// replaces a valid latitude there too. The tests therefore look for it in EditIdo.
const char* const kBad = "不正データです";

// Modes 1 and 2 cut the seconds, so 25.52 shows as 25 and not 26, while mode 3 rounds decimal
// degrees: 37.20709 gives 37.2071. Only the line depends on the mode and CHK1; boxes, digits and
// StdCode must come out the same in each case.
TEST(Calculation, ExamplePositionInEveryFormatWithAndWithoutElevation)
{
    struct Case { int mode; bool chk1; const char* line; };
    const Case cases[] = {
        {1, true, "37.1225,139.2551,1137"},
        {2, true, "37°12'25\",139°25'51\",1137"},
        {3, true, "37.2071,139.4308,1137"},
        {1, false, "37.1225,139.2551"},
        {2, false, "37°12'25\",139°25'51\""},
        {3, false, "37.2071,139.4308"},
    };
    for (const Edition edition : {Edition::Nordaq, Edition::Velmor}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " CHK1 " << c.chk1 << " edition "
                                            << int(edition));
            Window w(edition, c.mode);
            w.form.setChecked(Box::CHK1, c.chk1); // nothing calculated yet matters: the next one rewrites all
            // In Nordaq, unticking CHK1 just above ran a calculation that also unticked CHK2.
            // Ticking it again makes the calculation below do that unticking itself instead of
            // finding it done.
            w.form.setChecked(Box::CHK2, true);
            w.calculate("37.122552", "139.255102", "1137");
            EXPECT_EQ(w.get(Control::EditIdo), " 37°12'25.52\"");
            EXPECT_EQ(w.get(Control::EditKei), "139°25'51.02\"");
            EXPECT_EQ(w.get(Control::EditElv), "1137");
            EXPECT_EQ(w.get(Control::DispIkei1), c.line);
            const MeshState& s = w.engine.state();
            EXPECT_EQ(s.Elevation, 1137);
            // Latitude: 37.207089 × 1.5 = 55.8106 gives 55, 0.8106 × 8 = 6.485 gives 6, 0.485 × 10
            // = 4.85 gives 4, 0.85 × 4 = 3.40 gives 3. Each step passes on only the fraction.
            EXPECT_EQ((std::array{s.digits.latitude1, s.digits.latitude2, s.digits.latitude3, s.digits.latitude4}), (std::array{55, 6, 4, 3}));
            // Longitude drops 100 first instead of scaling: 39.430839 gives 39, then × 8, × 10 and
            // × 4 on the fractions give 3, 4 and 1.
            EXPECT_EQ((std::array{s.digits.longitude1, s.digits.longitude2, s.digits.longitude3, s.digits.longitude4}), (std::array{39, 3, 4, 1}));
            // The code alternates latitude and longitude digits level by level: 55 39, 6 3, 4 4.
            // The fourth digits, 3 and 1, are not part of it.
            EXPECT_EQ(toUtf8(s.StdCode), "55396344");
            // The last digit steps: 4.850667… → 3.402667… and 4.467111… → 1.868444…
            EXPECT_NEAR(s.IdoDeg, 3.402667, 1e-6);
            EXPECT_NEAR(s.KeiDeg, 1.868444, 1e-6);
            // Nordaq unticks 拡張区画 together with 標高.
            const bool extension = c.chk1 || edition == Edition::Velmor;
            EXPECT_EQ(w.get(Control::LabelStd), extension ? "55396344.11" : "55396344");
            // ElvCode holds bare digits and is checked only with the extension on, because Nordaq
            // leaves it at its earlier value when CHK2 is off.
            if (edition == Edition::Nordaq && extension) {
                EXPECT_EQ(toUtf8(s.ElvCode), "11");
            }
            // Velmor keeps the dot inside ExtCode, whereas Nordaq's dot is added when the label is
            // built. Code that moves a value between the two fields has to allow for that.
            if (edition == Edition::Velmor) {
                EXPECT_EQ(toUtf8(s.ExtCode), ".11");
            }
        }
    }
}

TEST(Calculation, DegreesBeforeTheDigitStepsAreTheNearestDoubles)
{
    // Mode 3 shows the degrees as they stood before steps that scale them; the digits of
    // the example confirm 37.20708888888889 and 139.4308388888889 through 55 / 6 / 4 / 3.
    Window w(Edition::Nordaq, 3);
    // An empty elevation with CHK1 ticked still leaves the comma at the end of the line, with no
    // number after it.
    w.calculate("37.122552", "139.255102", "");
    EXPECT_EQ(w.get(Control::DispIkei1), "37.2071,139.4308,");
}

// Latitude is filled with zeros on the right to 9 characters and longitude to 10. A second
// calculation starts from these stored texts, not from the already scaled IdoDeg and KeiDeg, so
// the whole state has to come out equal.
TEST(Calculation, WorkingTextsGetTheirZerosOnceAndKeepThem)
{
    Window w(Edition::Nordaq);
    w.calculate("37.1225", "139.2551", "");
    EXPECT_EQ(toUtf8(w.engine.state().IdoText), "37.122500");
    EXPECT_EQ(toUtf8(w.engine.state().KeiText), "139.255100");
    EXPECT_EQ(w.get(Control::EditIdo), " 37°12'25.00\"");
    const MeshState first = w.engine.state();
    w.engine.Calculation();
    EXPECT_EQ(w.engine.state(), first);
}

TEST(Calculation, EmptyWorkingTexts)
{
    Window w(Edition::Nordaq);
    w.calculate("", "", "");
    const MeshState& s = w.engine.state();
    // With no text at all the padding also fills the place of the separator. That does no harm,
    // because the fields are read by position and that character is skipped.
    EXPECT_EQ(toUtf8(s.IdoText), "000000000");
    EXPECT_EQ(toUtf8(s.KeiText), "0000000000");
    EXPECT_EQ(w.get(Control::EditIdo), " 00°00'00.00\"");
    EXPECT_EQ(w.get(Control::EditKei), "000°00'00.00\"");
    // 9999 stands for "no elevation" and yields code 99; as it is not below 8000, the display line
    // leaves it out.
    EXPECT_EQ(s.Elevation, 9999);
    // Longitude 0 minus 100 is -100, and it enters the code unshortened: 0, -100, then four zeros
    // make "0-1000000". The label prefix is still the first six characters, "0-1000".
    EXPECT_EQ(s.digits.longitude1, -100);
    EXPECT_EQ(toUtf8(s.StdCode), "0-1000000");
    EXPECT_EQ(w.codes(), "0-1000.99 0-10001.99 0-1000005.99 0-1000000.99 0-10000001.99 0-100000011.99");
}

TEST(Calculation, ElevationTexts)
{
    struct Case { const char* text; int elevation; const char* code; const char* lineEnd; };
    const Case cases[] = {
        {"1137", 1137, "11", ",1137"},
        {"1137.5", 1138, "11", ",1138"},
        {"1136.5", 1136, "11", ",1136"},
        {"8000", 8000, "80", ","},
        {"7999.5", 8000, "80", ","},
        {"-150", -150, "-1", ",-150"},
        {"-50", -50, "00", ",-50"},
        {"-0.5", 0, "00", ",0"},
        {"50", 50, "00", ",50"},
        {"", 9999, "99", ","},
        {" 12 ", 12, "00", ",12"},
        {"2147483647", 2147483647, "21474836", ","},
        {"-2147483648", -2147483647 - 1, "-21474836", ",-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Window w(Edition::Nordaq, 1);
        w.calculate("37.122552", "139.255102", c.text);
        EXPECT_EQ(w.get(Control::EditIdo), " 37°12'25.52\"");
        EXPECT_EQ(w.engine.state().Elevation, c.elevation);
        EXPECT_EQ(toUtf8(w.engine.state().ElvCode), c.code);
        EXPECT_EQ(w.get(Control::DispIkei1), std::string("37.1225,139.2551") + c.lineEnd);
        // The box repeats the text as it was given, so " 12 " keeps its spaces although the number
        // read from it is 12.
        EXPECT_EQ(w.get(Control::EditElv), c.text);
    }
}

// A snapshot of everything a calculation can touch, to compare what changed.
struct Snapshot {
    MeshState state;
    std::map<Control, std::string> texts;
    static Snapshot of(const Window& w)
    {
        Snapshot s{w.engine.state(), {}};
        // The loop casts 0 up to LabelZahyo to Control, so it relies on consecutive enumerator
        // values. A control placed after LabelZahyo would drop out of the comparison unnoticed.
        for (int c = 0; c <= int(Control::LabelZahyo); ++c)
            s.texts[Control(c)] = w.get(Control(c));
        return s;
    }
};

TEST(Calculation, AFailureChangesOnlyWhatCameBeforeIt)
{
    // The step that fails; everything before it is done, everything after keeps its value.
    enum class Failing { Latitude, Longitude, Elevation };
    struct Case {
        const char* name;
        const char* ido;
        const char* kei;
        const char* elv;
        Failing failing;
        // The latitude text is padded even when reading it then fails: "3a.12" is stored as
        // "3a.120000".
        const char* paddedIdo;
        const char* paddedKei; // only a calculation that reached the longitude pads it
        // Null where the latitude fails, since the longitude box is then not reached and keeps its
        // earlier text.
        const char* keiBox;
    };
    const Case cases[] = {
        {"latitude piece", "3a.12", "140", "500", Failing::Latitude, "3a.120000", "140", nullptr},
        {"longitude piece", "36", "1x0", "500", Failing::Longitude, "360000000", "1x00000000", "1x0°00'00.00\""},
        {"elevation text", "36", "140", "1137m", Failing::Elevation, "360000000", "1400000000", "140°00'00.00\""},
        {"elevation with a thousands separator", "36", "140", "1,137", Failing::Elevation, "360000000",
         "1400000000", "140°00'00.00\""},
        // Degrees whose first-level part is no 32-bit integer fail where they are computed.
        {"latitude seconds 1e99", "00.001e99", "140", "500", Failing::Latitude, "00.001e99", "140", nullptr},
        {"longitude seconds 1e99", "36", "000.001e99", "500", Failing::Longitude, "360000000", "000.001e99",
         "000°00'1e.99\""},
        // A rounded elevation outside 32 bits, and one outside 64 bits.
        {"elevation 3e9", "36", "140", "3e9", Failing::Elevation, "360000000", "1400000000", "140°00'00.00\""},
        {"elevation 1e19", "36", "140", "1e19", Failing::Elevation, "360000000", "1400000000", "140°00'00.00\""},
    };
    for (const Edition edition : {Edition::Nordaq, Edition::Velmor}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " edition " << int(edition));
            Window w(edition, 2);
            // A good position comes first so that every field holds a recognisable old value. On a
            // fresh window, a field wrongly reset to its initial value could pass as untouched.
            w.calculate("37.122552", "139.255102", "1137");
            // The expectation is the old snapshot plus the changes listed below. Digits, codes,
            // Elevation and the display line are not among them, so they must still show the first
            // position.
            Snapshot expected = Snapshot::of(w);
            expected.state.IdoText = fromUtf8(c.paddedIdo);
            expected.state.KeiText = fromUtf8(c.paddedKei);
            expected.state.ElvText = fromUtf8(c.elv);
            expected.texts[Control::EditIdo] = kBad;
            if (c.failing != Failing::Latitude) {
                // 36.0 is the plain degree value, not a scaled remainder: the digit steps run only
                // after all three inputs have been read. A longitude failure leaves KeiDeg at the
                // old 1.868444.
                expected.state.IdoDeg = 36.0;
                expected.texts[Control::EditKei] = c.keiBox;
            }
            if (c.failing == Failing::Elevation) {
                expected.state.KeiDeg = 140.0;
                // The elevation text reaches its box before it is parsed, so even "1137m" appears
                // there.
                expected.texts[Control::EditElv] = c.elv;
            }
            w.calculate(c.ido, c.kei, c.elv);
            const Snapshot actual = Snapshot::of(w);
            EXPECT_EQ(actual.texts, expected.texts);
            EXPECT_TRUE(actual.state == expected.state);
            // The comparison of whole states above reports only true or false; these repeat the
            // likeliest fields so that a failure prints their values.
            EXPECT_EQ(toUtf8(actual.state.IdoText), toUtf8(expected.state.IdoText));
            EXPECT_EQ(actual.state.IdoDeg, expected.state.IdoDeg);
            EXPECT_EQ(actual.state.KeiDeg, expected.state.KeiDeg);
        }
    }
}

// These results depend on the exact order of the floating-point operations. On paper 35°01′ gives
// 52.525, then 4.2, then exactly 2 with quarter 0; as doubles it falls just short and gives 1 with
// quarter 3. 35°00′07.50″ likewise reaches quarter 1 on paper but gives 0. Rearranging the formula
// can move such positions into a neighbouring cell.
TEST(Calculation, PositionsOnCellEdges)
{
    struct Case { const char* ido; const char* kei; const char* std; int ido3, ido4, kei3, kei4; };
    const Case cases[] = {
        {"36.000000", "140.000000", "54400000", 0, 0, 0, 0},
        // 35°01′ lies just below its edge as a double: the cells south of it.
        {"35.010000", "139.000000", "52394010", 1, 3, 0, 0},
        // The exact degrees put 35°02′07.50″ into quarter 1; adding the terms one by one gives 0.
        {"35.020750", "139.000000", "52394040", 4, 1, 0, 0},
        {"35.000750", "139.000000", "52394000", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ido);
        Window w(Edition::Nordaq);
        w.calculate(c.ido, c.kei, "");
        const MeshState& s = w.engine.state();
        EXPECT_EQ(toUtf8(s.StdCode), c.std);
        EXPECT_EQ((std::array{s.digits.latitude3, s.digits.latitude4, s.digits.longitude3, s.digits.longitude4}), (std::array{c.ido3, c.ido4, c.kei3, c.kei4}));
    }
}

TEST(Calculation, FirstLevelPartsOutsideTwoDigitsHaveNoRangeCheck)
{
    struct Case { const char* ido; const char* kei; const char* std; };
    // Parts are joined without padding, so the code changes length: 5° × 1.5 = 7.5 gives "7", 105
    // - 100 gives "5" and 99 - 100 gives "-1".
    const Case cases[] = {
        {"05.000000", "139.000000", "7394000"}, // one-digit Ido1
        {"36.000000", "105.000000", "5450000"}, // one-digit Kei1
        {"36.000000", "099.000000", "54-10000"}, // negative Kei1 keeps its "-"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ido);
        Window w(Edition::Nordaq);
        w.calculate(c.ido, c.kei, "");
        // The leading space shows that the calculation succeeded, because the error text does not
        // start with one.
        EXPECT_EQ(w.get(Control::EditIdo).substr(0, 1), " ");
        EXPECT_EQ(toUtf8(w.engine.state().StdCode), c.std);
    }
}

TEST(Calculation, FourDecimalLineRoundsAtTheFifthDecimal)
{
    struct Case { const char* ido; const char* line; };
    // 0.18″ is 0.00005° and goes up to 35.0001. 0.54″ is 0.00015°, also a half on paper, yet it
    // stays at 35.0001, so the value rounded is the binary one and not its decimal ideal.
    const Case cases[] = {
        {"37.015250", "37.0313"}, // exactly 37.03125: a half goes up
        {"35.000018", "35.0001"},
        {"35.000054", "35.0001"},
        {"00.050000", "0.0833"},
        {"00.000018", "0.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ido);
        Window w(Edition::Nordaq, 3);
        w.form.setChecked(Box::CHK1, false);
        w.calculate(c.ido, "153.001998", "");
        EXPECT_EQ(w.get(Control::DispIkei1), std::string(c.line) + ",153.0056");
    }
}

// The separator governs the elevation text and the decimal degrees shown. The working coordinates
// keep their point, since that position is not read as a number. An elevation with a point is then
// an error.
TEST(Calculation, DecimalCommaSettings)
{
    Window w(Edition::Nordaq, 3, u',');
    w.calculate("37.122552", "139.255102", "1137,5");
    EXPECT_EQ(w.get(Control::DispIkei1), "37,2071,139,4308,1138");
    w.calculate("37.122552", "139.255102", "1137.5");
    EXPECT_EQ(w.get(Control::EditIdo), kBad);
}

TEST(Calculation, NordaqUntickingElevationUnticksExtensionFirst)
{
    Window w(Edition::Nordaq, 2);
    w.calculate("37.122552", "139.255102", "1137");
    // Recording starts after the first calculation, so the first entry in writes belongs to the
    // click.
    w.form.recordWrites = true;
    w.form.click(Box::CHK1); // the user unticks 標高
    EXPECT_FALSE(w.form.checked(Box::CHK2));
    EXPECT_EQ(w.handlerRuns[Box::CHK2], 1);
    // The nested DisplayCode rewrites the old codes without extension before anything else.
    ASSERT_GE(w.form.writes.size(), 7u);
    EXPECT_EQ(w.form.writes[0].first, Control::Label2nd);
    EXPECT_EQ(toUtf8(w.form.writes[0].second), "553963");
    EXPECT_EQ(w.form.writes[5].first, Control::Label14);
    EXPECT_EQ(w.form.writes[6].first, Control::EditIdo);
    EXPECT_EQ(w.get(Control::DispIkei1), "37°12'25\",139°25'51\"");
    EXPECT_EQ(w.codes(), "553963 5539631 553963225 55396344 553963443 5539634434");

    w.form.click(Box::CHK1); // ticking 標高 again leaves 拡張区画 unticked
    EXPECT_FALSE(w.form.checked(Box::CHK2));
    EXPECT_EQ(w.handlerRuns[Box::CHK2], 1);
    EXPECT_EQ(w.get(Control::DispIkei1), "37°12'25\",139°25'51\",1137");
}

TEST(Calculation, NordaqUntickingHappensEvenWhenThePositionFails)
{
    Window w(Edition::Nordaq, 2);
    w.calculate("37.122552", "139.255102", "1137");
    // With CHK1 off, ticking CHK2 only redraws the labels, so the box stays ticked until the next
    // calculation. That calculation fails on "3a", but the unticking comes before the latitude is
    // read.
    w.form.setChecked(Box::CHK1, false); // runs a calculation that unticks 拡張区画
    w.form.setChecked(Box::CHK2, true);
    w.calculate("3a", "139", "");
    EXPECT_FALSE(w.form.checked(Box::CHK2));
    EXPECT_EQ(w.get(Control::EditIdo), kBad);
    EXPECT_EQ(w.codes(), "553963 5539631 553963225 55396344 553963443 5539634434");
}

TEST(Calculation, VelmorBoxesStayIndependent)
{
    Window w(Edition::Velmor, 2);
    w.calculate("37.122552", "139.255102", "1137");
    w.form.click(Box::CHK1);
    EXPECT_TRUE(w.form.checked(Box::CHK2));
    EXPECT_EQ(w.handlerRuns[Box::CHK2], 0);
    EXPECT_EQ(w.get(Control::LabelStd), "55396344.11");
    EXPECT_EQ(w.get(Control::DispIkei1), "37°12'25\",139°25'51\"");
}

TEST(Calculation, ExtensionCodeLifecycle)
{
    // Untick 拡張区画, take a new position, tick it again: Nordaq shows the earlier
    // elevation code until the next calculation, Velmor the datum mark alone.
    struct Case { Edition edition; const char* datum; const char* afterTick; const char* afterNext; };
    const Case cases[] = {
        {Edition::Nordaq, "", "54400000.11", "54400000.05"},
        {Edition::Velmor, "", "54400000", "54400000.05"},
        {Edition::Velmor, "N", "54400000N", "54400000.05N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.edition) << c.datum);
        Window w(c.edition, 2);
        w.engine.state().DatumMark = fromUtf8(c.datum);
        w.calculate("37.122552", "139.255102", "1137");
        // While CHK2 is off, the calculation for 500 does not store a new elevation code in Nordaq
        // and empties the extension in Velmor. That gives the old "11" or nothing on ticking, and
        // "05" only after another calculation.
        w.form.click(Box::CHK2);
        w.calculate("36", "140", "500");
        EXPECT_EQ(w.get(Control::LabelStd), "54400000");
        w.form.click(Box::CHK2);
        EXPECT_EQ(w.get(Control::LabelStd), c.afterTick);
        w.engine.Calculation();
        EXPECT_EQ(w.get(Control::LabelStd), c.afterNext);
    }
}

TEST(Calculation, RadioButtonsSetTheFormatAndRecalculate)
{
    Window w(Edition::Velmor, 1);
    w.calculate("37.122552", "139.255102", "1137");
    w.engine.RBClick(3);
    EXPECT_EQ(w.engine.state().DispMode, 3);
    EXPECT_EQ(w.get(Control::DispIkei1), "37.2071,139.4308,1137");
    // Clearing shows nothing but keeps the working state; the next format click shows it again.
    w.engine.BtnClrClick();
    EXPECT_EQ(w.get(Control::EditIdo), "");
    // Five spaces are the separators between six empty labels.
    EXPECT_EQ(w.codes(), "     ");
    w.engine.RBClick(2);
    EXPECT_EQ(w.get(Control::DispIkei1), "37°12'25\",139°25'51\",1137");
    EXPECT_EQ(w.get(Control::LabelStd), "55396344.11");
}

// Negative parts: every digit step truncates toward zero. −1°30′ is −0.5°, × 1.5 = −0.75, whose
// first level is 0 (not −1 as rounding down would give), then −0.75 × 8 = −6 for the second
// level and −0 for the rest. The longitude is the worked example's: 39, 3, 4 and quarter 1.
TEST(PositionModel, NegativePartsTruncateTowardZeroInBothTools)
{
    for (const Edition edition : {Edition::Nordaq, Edition::Velmor}) {
        SCOPED_TRACE(edition == Edition::Nordaq ? "Nordaq" : "Velmor");
        Window w(edition);
        w.keyIn("-1°30'00.00\"", "139°25'51.02\"", "");
        EXPECT_EQ(w.get(Control::EditIdo), " -1°30'00.00\"");
        const MeshState& s = w.engine.state();
        EXPECT_EQ((std::array{s.digits.latitude1, s.digits.latitude2, s.digits.latitude3, s.digits.latitude4}), (std::array{0, -6, 0, 0}));
        // The parts are 0, 39, -6, 3, 0 and 4. The one-character "0" makes up for the
        // two-character "-6", so the first six characters, "039-63", still end after the second
        // level.
        EXPECT_EQ(toUtf8(s.StdCode), "039-6304");
        // Half (0 + 1) + 0 = 1; quarter (1 + 1) + 0 = 2; no elevation: code 99.
        EXPECT_EQ(w.codes(),
                  "039-63.99 039-631.99 039-63025.99 039-6304.99 039-63041.99 039-630412.99");
    }
}

} // namespace
} // namespace mesh::test
