// The seventeen copy commands of both tools: the worked example in every setting, the empty
// window, hand edits, and a clipboard that another program holds open.
#include "tests/ui/tool_fixture.h"

#include <QCheckBox>
#include <QTest>

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::test;

namespace {

const QStringList kPlainCommands{"SBi", "SBk", "SBe", "Btn1csv", "Btn1tab", "Copy2nd", "Copy5bai",
                                 "Copy2bai", "CopyStd", "Copy12", "Copy14"};
const QStringList kLlegCommands{"Copy2nd4", "Copy5bai4", "Copy2bai4", "CopyStd4", "Copy124", "Copy144"};
const QStringList kAllCommands = kPlainCommands + kLlegCommands;

// The codes of the worked example without extension, in the order of the code rows.
const QStringList kCodes{"553963", "5539631", "553963225", "55396344", "553963443", "5539634434"};

} // namespace

class CopyCommandsTest : public QObject {
    Q_OBJECT
private slots:

    void workedExample_data();
    void workedExample();
    void emptyWindow_data();
    void emptyWindow();
    void handEdits();
    void heldClipboard_data();
    void heldClipboard();
};

void CopyCommandsTest::workedExample_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("clicks"); // after the keyboard entry of the position in format 1
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");

    const QString T = "\t";
    for (const QString& ed : kEditions) {
        // Format 1, both boxes ticked: the table of the worked example as it stands.
        const QStringList format1{
            " 37°12'25.52\"", "139°25'51.02\"", "1137", "37.1225,139.2551,1137", "37.1225\t139.2551\t1137",
            "553963.11", "5539631.11", "553963225.11", "55396344.11", "553963443.11", "5539634434.11",
            "37.1225\t139.2551\t1137\t553963.11", "37.1225\t139.2551\t1137\t5539631.11",
            "37.1225\t139.2551\t1137\t553963225.11", "37.1225\t139.2551\t1137\t55396344.11",
            "37.1225\t139.2551\t1137\t553963443.11", "37.1225\t139.2551\t1137\t5539634434.11"};
        for (int i = 0; i < kAllCommands.size(); ++i)
            QTest::addRow("%s format 1 %s", qPrintable(ed), qPrintable(kAllCommands[i]))
                << ed << QStringList{} << kAllCommands[i] << format1[i];

        // The other settings: the summary fields and the extension that the window then shows.
        struct Setting {
            const char* name;
            QStringList clicks;
            QStringList fields;
            QString extension;
        };
        const bool nordaq = ed == "nordaq";
        const Setting settings[] = {
            {"format 2", {"RB2"}, {"37°12'25\"", "139°25'51\"", "1137"}, ".11"},
            {"format 3", {"RB3"}, {"37.2071", "139.4308", "1137"}, ".11"},
            // Nordaq unticks 拡張区画 with 標高; Velmor keeps the extension.
            {"標高 unticked", {"CHK1"}, {"37.1225", "139.2551"}, nordaq ? "" : ".11"},
            {"拡張区画 unticked", {"CHK2"}, {"37.1225", "139.2551", "1137"}, ""},
        };
        for (const Setting& s : settings) {
            QStringList expected{" 37°12'25.52\"", "139°25'51.02\"", "1137", s.fields.join(','), s.fields.join(T)};
            for (const QString& code : kCodes)
                expected << code + s.extension;
            for (const QString& code : kCodes)
                expected << s.fields.join(T) + T + code + s.extension;
            for (int i = 0; i < kAllCommands.size(); ++i)
                QTest::addRow("%s %s %s", qPrintable(ed), s.name, qPrintable(kAllCommands[i]))
                    << ed << s.clicks << kAllCommands[i] << expected[i];
        }
    }
}

void CopyCommandsTest::workedExample()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, clicks);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    Tool tool(edition);
    if (edition == "nordaq")
        tool.click("RB1");
    tool.enterWorkedExample();
    for (const QString& c : clicks)
        tool.click(c);
    const QStringList shown = tool.allShown();

    tool.click(command);
    QCOMPARE(tool.clip(), expected);
    QCOMPARE(tool.clipboard.writes(), 1);
    QCOMPARE(tool.allShown(), shown); // copying changes nothing in the window
    QVERIFY(tool.errors.boxes.empty());

    // A second press puts the same text there again.
    tool.click(command);
    QCOMPARE(tool.clip(), expected);
    QCOMPARE(tool.clipboard.writes(), 2);
}

void CopyCommandsTest::emptyWindow_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("cleared"); // after a position and BtnClr rather than at start
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    for (const QString& ed : kEditions)
        for (const bool cleared : {false, true})
            for (const QString& c : kAllCommands)
                QTest::addRow("%s %s %s", qPrintable(ed), cleared ? "cleared" : "start", qPrintable(c))
                    << ed << cleared << c << (kLlegCommands.contains(c) ? "\t" : "");
}

void CopyCommandsTest::emptyWindow()
{
    QFETCH(QString, edition);
    QFETCH(bool, cleared);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    Tool tool(edition);
    if (cleared) {
        tool.enterWorkedExample();
        tool.click("BtnClr");
    }
    tool.clipboard.setText(u"earlier content");

    tool.click(command);
    QCOMPARE(tool.clip(), expected); // the earlier content is discarded
    QVERIFY(tool.errors.boxes.empty());
}

void CopyCommandsTest::handEdits()
{
    Tool tool(nordaq::kEdition);
    tool.enterWorkedExample();
    // Typed texts are copied as typed, calculated or not; every comma becomes a TAB.
    tool.type("EditIdo", "typed, not calculated");
    tool.type("DispIkei1", ",a,b,,c,");
    tool.form().setText(Control::LabelStd, u"X,Y");

    tool.click("SBi");
    QCOMPARE(tool.clip(), QStringLiteral("typed, not calculated"));
    tool.click("Btn1csv");
    QCOMPARE(tool.clip(), QStringLiteral(",a,b,,c,"));
    tool.click("Btn1tab");
    QCOMPARE(tool.clip(), QStringLiteral("\ta\tb\t\tc\t"));
    tool.click("CopyStd4");
    QCOMPARE(tool.clip(), QStringLiteral("\ta\tb\t\tc\t\tX,Y")); // the code's own comma stays
    tool.click("Copy2nd4");
    QCOMPARE(tool.clip(), QStringLiteral("\ta\tb\t\tc\t\t553963.11"));
}

void CopyCommandsTest::heldClipboard_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("command");
    for (const QString& ed : kEditions)
        for (const QString& c : kAllCommands)
            QTest::addRow("%s %s", qPrintable(ed), qPrintable(c)) << ed << c;
}

void CopyCommandsTest::heldClipboard()
{
    QFETCH(QString, edition);
    QFETCH(QString, command);
    Tool tool(edition);
    tool.enterWorkedExample();
    tool.clipboard.setText(u"earlier content");
    tool.clipboard.hold();
    const QStringList shown = tool.allShown();
    const MeshState state = tool.form().presenter().state();

    tool.click(command);
    QCOMPARE(tool.errors.boxes.size(), size_t(1));
    QCOMPARE(tool.errors.boxes[0].caption, toQString(editionNamed(edition).applicationTitle));
    // The message ends in "ん", above ".", so the box appends a full stop.
    QCOMPARE(tool.errors.boxes[0].text, QStringLiteral("クリップボード アクセスが拒否されました。 を開けません."));
    QCOMPARE(tool.clip(), QStringLiteral("earlier content"));
    QCOMPARE(tool.allShown(), shown);
    QCOMPARE(tool.form().presenter().state(), state);

    // The program goes on: once the clipboard is free the same command works.
    tool.clipboard.release();
    tool.click(command);
    QCOMPARE(tool.errors.boxes.size(), size_t(1));
    QVERIFY(tool.clip() != QStringLiteral("earlier content"));
}

QTEST_MAIN(CopyCommandsTest)
#include "copy_commands_test.moc"
