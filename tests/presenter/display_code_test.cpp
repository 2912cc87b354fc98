// The six code labels from the stored digits: the levels, the extension, and the labels
// shown before any position was calculated.
#include "tests/presenter/engine_fixture.h"

#include <gtest/gtest.h>

namespace mesh::test {
namespace {

// Both last digits come from the quarter digits 3 (latitude) and 1 (longitude): Code12 = 1 + (3 /
// 2) × 2 + 1 / 2 = 3 and Code14 = 1 + (3 % 2) × 2 + 1 % 2 = 4, in integer arithmetic. Velmor's
// datum mark follows the elevation code and disappears with it when CHK2 is off.
TEST(DisplayCode, WorkedExampleWithAndWithoutExtension)
{
    struct Case { Edition edition; const char* datum; bool chk2; const char* codes; };
    const Case cases[] = {
        {Edition::Nordaq, "", true, "553963.11 5539631.11 553963225.11 55396344.11 553963443.11 5539634434.11"},
        {Edition::Nordaq, "", false, "553963 5539631 553963225 55396344 553963443 5539634434"},
        {Edition::Velmor, "", true, "553963.11 5539631.11 553963225.11 55396344.11 553963443.11 5539634434.11"},
        {Edition::Velmor, "N", true,
         "553963.11N 5539631.11N 553963225.11N 55396344.11N 553963443.11N 5539634434.11N"},
        {Edition::Velmor, "N", false, "553963 5539631 553963225 55396344 553963443 5539634434"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.edition) << c.datum << c.chk2);
        Window w(c.edition);
        w.engine.state().DatumMark = fromUtf8(c.datum);
        w.form.setChecked(Box::CHK2, c.chk2);
        w.calculate("37.122552", "139.255102", "1137");
        EXPECT_EQ(w.codes(), c.codes);
        EXPECT_EQ(w.engine.state().Code12, 3);
        EXPECT_EQ(w.engine.state().Code14, 4);
    }
}

// Toggling CHK2 only rebuilds the labels from stored values. Comparing the whole state guards
// against a redraw that changes the digits or codes.
TEST(DisplayCode, UntickAndTickTheExtensionWithoutRecalculating)
{
    Window w(Edition::Nordaq);
    w.calculate("37.122552", "139.255102", "1137");
    const MeshState before = w.engine.state();
    w.form.click(Box::CHK2);
    EXPECT_EQ(w.codes(), "553963 5539631 553963225 55396344 553963443 5539634434");
    w.form.click(Box::CHK2);
    EXPECT_EQ(w.codes(), "553963.11 5539631.11 553963225.11 55396344.11 553963443.11 5539634434.11");
    EXPECT_EQ(w.engine.state(), before);
}

// StdCode is still empty and the digits are zero, so only the computed endings appear: 1, 005, 1
// and 11. The boxes start ticked, so the first click unticks. Ticking again adds Nordaq's dot
// before an empty elevation code, while Velmor's empty extension adds nothing.
TEST(DisplayCode, BeforeAnyPosition)
{
    struct Case { Edition edition; const char* ticked; };
    const Case cases[] = {
        {Edition::Nordaq, ". 1. 005. . 1. 11."},
        {Edition::Velmor, " 1 005  1 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edition));
        Window w(c.edition);
        w.form.click(Box::CHK2);
        EXPECT_EQ(w.codes(), " 1 005  1 11");
        w.form.click(Box::CHK2);
        EXPECT_EQ(w.codes(), c.ticked);
    }
}

// The first ending is 1 + (ido3 / 5) × 2 + kei3 / 5, so 5,4 gives 3 and 4,5 gives 2. The second is
// ido3 / 2, kei3 / 2 and a fixed 5, so 9,0 gives 405.
TEST(DisplayCode, FiveTimesAndTwoTimesDigits)
{
    struct Case { int ido3, kei3; const char* five; const char* two; };
    const Case cases[] = {
        {0, 0, "1", "005"}, {4, 4, "1", "225"}, {4, 5, "2", "225"}, {5, 4, "3", "225"},
        {9, 9, "4", "445"}, {0, 9, "2", "045"}, {9, 0, "3", "405"}, {2, 3, "1", "115"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ido3 << "," << c.kei3);
        Window w(Edition::Nordaq);
        w.form.setChecked(Box::CHK2, false);
        MeshState& s = w.engine.state();
        // StdCode ends in 44 for all rows while the digits vary, so the endings must come from the
        // stored digits and only the six-character prefix from the code.
        s.StdCode = u"55396344";
        s.digits.latitude3 = c.ido3;
        s.digits.longitude3 = c.kei3;
        // DisplayCode is called directly because a calculation would overwrite the values set
        // above.
        w.engine.DisplayCode();
        EXPECT_EQ(w.get(Control::Label5bai), std::string("553963") + c.five);
        EXPECT_EQ(w.get(Control::Label2bai), std::string("553963") + c.two);
    }
}

TEST(DisplayCode, QuarterTable)
{
    // Rows are Ido4 from 3 down to 0, columns Kei4 from 0 to 3: the last two digits.
    const char* const table[4][4] = {
        {"33", "34", "43", "44"},
        {"31", "32", "41", "42"},
        {"13", "14", "23", "24"},
        {"11", "12", "21", "22"},
    };
    for (int row = 0; row < 4; ++row) {
        for (int kei4 = 0; kei4 < 4; ++kei4) {
            // The table is laid out like a map, with north at the top, so row 0 stands for
            // latitude digit 3.
            const int ido4 = 3 - row;
            SCOPED_TRACE(testing::Message() << ido4 << "," << kei4);
            Window w(Edition::Velmor);
            w.form.setChecked(Box::CHK2, false);
            MeshState& s = w.engine.state();
            s.StdCode = u"55396344";
            s.digits.latitude4 = ido4;
            s.digits.longitude4 = kei4;
            w.engine.DisplayCode();
            EXPECT_EQ(w.get(Control::Label14), std::string("55396344") + table[row][kei4]);
            // The half-cell label is the quarter-cell label without its last digit, so the first
            // character of the table entry is enough.
            EXPECT_EQ(w.get(Control::Label12), std::string("55396344") + table[row][kei4][0]);
        }
    }
}

TEST(DisplayCode, NegativeQuarterIndexKeepsTheOldQuarterDigit)
{
    Window w(Edition::Nordaq);
    w.form.setChecked(Box::CHK2, false);
    MeshState& s = w.engine.state();
    s.StdCode = u"5439";
    // 7 is outside the normal range 1 to 4, so finding it afterwards proves that the old value was
    // kept and not computed again.
    s.Code14 = 7;
    s.digits.latitude4 = -3; // Code12 = 1 + (-1)*2 = -1: outside 1..4
    w.engine.DisplayCode();
    EXPECT_EQ(s.Code12, -1);
    EXPECT_EQ(s.Code14, 7);
    // The label joins "5439", the new -1 and the kept 7, so the two last digits no longer describe
    // the same position.
    EXPECT_EQ(w.get(Control::Label14), "5439-17");
    EXPECT_EQ(w.get(Control::Label2nd), "5439"); // a short code is used as it stands
}

} // namespace
} // namespace mesh::test
