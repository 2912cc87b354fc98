// The main window of both tools: its design, its state at start-up and its own handlers.
#include "tests/ui/tool_fixture.h"

#include "ui/speed_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::test;

// Drives each edition's main window through its real widgets and checks the design, the start-up
// state and the handlers. A `_data` slot fills a table, and Qt Test runs the matching test once
// per row, each row with its own `Tool`, so no window, clipboard or error list passes from one row
// to the next. A typical test clicks a control by object name, then reads the result twice over:
// as the texts on screen and as the presenter's `MeshState`. The two must be kept apart, since
// clearing empties the texts while the state stays. Tests that depend on focus, visibility or the
// event loop show the form first.
class WindowTest : public QObject {
    Q_OBJECT
private slots:

    // Qt Test pairs slots by name: `startUp_data` supplies the rows for `startUp` and is not run
    // as a test itself. Renaming one of a pair without the other leaves the test without its
    // columns, and QFETCH then fails. `boxChangedFromCode` has no partner and runs once.
    void startUp_data();
    void startUp();
    void controls_data();
    void controls();
    void contentPlacement_data();
    void contentPlacement();
    void tabOrder_data();
    void tabOrder();
    void selectedRadioButton_data();
    void selectedRadioButton();
    void clearKeepsWorkingState_data();
    void clearKeepsWorkingState();
    void elevationBoxAndExtensionBox_data();
    void elevationBoxAndExtensionBox();
    void boxChangedFromCode();
    void programTextShowsItsStart_data();
    void programTextShowsItsStart();
    void helpButton_data();
    void helpButton();
    void quitButton_data();
    void quitButton();
};

// `selected` and `dispMode` describe the same choice and have to change together: RB2 goes with 2
// in nordaq, RB1 with 1 in velmor. The width is that of the client area alone; the test adds the
// frame, so nordaq's 295 becomes a window 299 wide.
void WindowTest::startUp_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("labelZahyo");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("dispMode");
    QTest::newRow("nordaq") << "nordaq" << "地理院地図の位置情報" << 295 << "Address" << "WGS84" << "RB2" << 2;
    QTest::newRow("velmor") << "velmor" << "カシミール3D位置情報取得" << 298 << "Position style" << "" << "RB1" << 1;
}

void WindowTest::startUp()
{
    QFETCH(QString, edition);
    QFETCH(QString, caption);
    QFETCH(int, clientWidth);
    QFETCH(QString, edit1);
    QFETCH(QString, labelZahyo);
    QFETCH(QString, selected);
    QFETCH(int, dispMode);
    Tool tool(edition);
    MainWindow& form = tool.form();

    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), caption);
    // The frame's 2-pixel margin surrounds the client area.
    QCOMPARE(form.size(), QSize(clientWidth + 4, 335 + 4));
    QCOMPARE(form.windowIconText(), toQString(editionNamed(edition).applicationTitle));
    QCOMPARE(form.minimumSize(), form.maximumSize()); // the user cannot resize it
    QCOMPARE(form.pos(), QPoint(444, 158));
    QCOMPARE(form.font().families(), designFont(kPGothic, 15).families());
    QCOMPARE(form.font().pixelSize(), 15);

    // Design texts never show: FormCreate cleared them, and no position was calculated.
    QCOMPARE(tool.allShown(), (QStringList{edit1, "", "", "", "", "", "", "", "", "", "", labelZahyo}));
    QVERIFY(tool.widget<QCheckBox>("CHK1")->isChecked());
    QVERIFY(tool.widget<QCheckBox>("CHK2")->isChecked());
    // Compares every button's state with the expectation, so a second ticked button fails as
    // surely as a missing one.
    for (const QString rb : {"RB1", "RB2", "RB3"})
        QCOMPARE(tool.widget<QRadioButton>(rb)->isChecked(), rb == selected);

    // Starts from a default `MeshState` and alters one field, then compares whole states. Any
    // start-up code that calculates or stores something else therefore shows up here, even if no
    // control displays it.
    MeshState expected;
    expected.DispMode = dispMode;
    QCOMPARE(form.presenter().state(), expected);

    QCOMPARE(tool.help().objectName(), QStringLiteral("Form2"));
    QCOMPARE(tool.help().windowTitle(), QStringLiteral("使用説明"));
    QVERIFY(!tool.help().isVisible());
    // Starting the program must be free of side effects: no error box, and no write that would
    // replace what the user has on the clipboard.
    QVERIFY(tool.errors.boxes.empty());
    QCOMPARE(tool.clipboard.writes(), 0);
}

// One row per control and edition. The geometry is written in design coordinates, relative to the
// client area or to the panel, and `controls` adds the frame margin where it applies. Texts are
// those after start-up, which is why most edit boxes and all code labels expect an empty string.
void WindowTest::controls_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // in the client area, or in the panel
    QTest::addColumn<QString>("text"); // caption, or the text shown after start-up
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("px");
    QTest::addColumn<bool>("bold");

    const QString pGothic = "ＭＳ Ｐゴシック", gothic = "ＭＳ ゴシック", arial = "Arial", arialU = "Arial Unicode MS";
    const QString button = "QToolButton", edit = "QLineEdit", label = "QLabel";
    const QString lleg = "緯度 経度 標高 メッシュの４点セットでコピー";
    for (const QString& ed : kEditions) {
        const bool n = ed == "nordaq";
        // Height shared by the summary box and its csv and tab buttons. With 22 they end at 134 +
        // 22 = 156, with 20 at 154; both stay clear of Panel1, which begins at 160.
        const int sum = n ? 22 : 20;
        // Streams the values in exactly the order of the `addColumn` calls above; QTestData checks
        // each type against its column, so a new column needs a new value at the same place here.
        // The row is named after edition and control, for example "nordaq BtnGSI", which is what a
        // failure report prints.
        auto row = [&](const QString& name, const QString& kind, const QString& parent, QRect geometry,
                       const QString& text, const QString& hint, const QString& face, int px, bool bold = false) {
            QTest::addRow("%s %s", qPrintable(ed), qPrintable(name))
                << ed << name << kind << parent << geometry << text << hint << face << px << bold;
        };
        if (n)
            row("BtnGSI", button, "Form1", {4, 2, 100, 26}, "地理院地図", "地理院地図で「情報をコピー」した後に、ここをクリック", pGothic, 15);
        else
            row("BtnKashmir", button, "Form1", {4, 2, 100, 26}, "", "カシミール３Dで「情報をコピー」した後に、ここをクリック", pGothic, 15);
        row("BtnKeyIn", button, "Form1", {110, 2, 42, 26}, "", "緯度、経度、標高をキー入力後に計算させる", pGothic, 15);
        row("BtnClr", button, "Form1", {156, 2, 42, 26}, "", "計算データをクリアする", pGothic, 15);
        row("BtnHelp", button, "Form1", {203, 2, 42, 26}, "", "説明書を読む", pGothic, 15);
        row("BtnQuit", button, "Form1", {250, 2, 42, 26}, "", "終了する", pGothic, 15);
        row("Edit1", edit, "Form1", {4, 30, 288, 23}, n ? "Address" : "Position style", "カシミール３Dから取得した情報の種類", pGothic, 15);
        row("SBi", button, "Form1", {4, 56, 54, 22}, "北緯", "緯度のみをコピー", gothic, 13);
        row("EditIdo", edit, "Form1", {60, 56, 144, 22}, "", "dd.mmssで入力", arial, 15, true);
        row("Label4", label, "Form1", {208, 56, 82, 26}, "測地系", "カシミールから取得", gothic, 13);
        row("SBk", button, "Form1", {4, 82, 54, 22}, "東経", "経度のみをコピー", gothic, 13);
        row("EditKei", edit, "Form1", {60, 82, 144, 22}, "", "ddd.mmssで入力", arial, 15, true);
        row("LabelZahyo", label, "Form1", {208, 82, 82, 22}, n ? "WGS84" : "", "", gothic, 15);
        row("SBe", button, "Form1", {4, 106, 54, 22}, "標高", "標高のみをコピー", gothic, 13);
        row("EditElv", edit, "Form1", {60, 106, 66, 22}, "", "整数で入力", arial, 15, true);
        row("Label6", label, "Form1", {128, 112, 12, 15}, "m", "", pGothic, 15, true);
        row("Panel2", "QFrame", "Form1", {151, 106, 141, 23}, "", "", pGothic, 15);
        row("CHK1", "QCheckBox", "Panel2", {4, 3, 46, 17}, "標高", "標高を加える", pGothic, 13);
        row("CHK2", "QCheckBox", "Panel2", {60, 3, 76, 17}, "拡張区画", "拡張区画コード", pGothic, 13);
        // For nordaq the hint of these three controls is the literal text "22". It is compared
        // with the tooltip and has nothing to do with the height `sum`, although the digits agree.
        row("DispIkei1", edit, "Form1", {4, 134, 226, sum}, "", n ? "22" : "", arialU, 13);
        row("Btn1csv", button, "Form1", {232, 134, 30, sum}, "csv", n ? "22" : "左をカンマ区切りでコピー", pGothic, n ? 13 : 12);
        row("Btn1tab", button, "Form1", {264, 134, 30, sum}, "tab", n ? "22" : "左をタブ区切りでコピー", pGothic, n ? 13 : 12);
        row("Panel1", "QFrame", "Form1", {8, 160, 286, 25}, "", "", pGothic, 15);
        row("RB1", "QRadioButton", "Panel1", {10, 4, 77, 17}, "dd.mmss", "LLEGはdd.mmss形式", arialU, 13);
        row("RB2", "QRadioButton", "Panel1", {98, 4, 90, 17}, "dd°mm'ss\"", "LLEGは度分秒形式", arialU, 13);
        row("RB3", "QRadioButton", "Panel1", {204, 4, 77, 17}, "dd.dddd", "LLEGは度の小数形式", arialU, 13);

        // Each entry expands into three controls on one line: the copy button, the code label and
        // the LLEG button. `bold` applies to the two buttons and not to the label.
        struct CodeRow {
            const char* copy;
            const char* caption;
            const char* hint;
            const char* label;
            const char* lleg;
            bool bold;
        };
        // The spaces at either end of a caption, some of them full-width, belong to the expected
        // text and are compared exactly. An editor that trims or normalises them breaks the rows.
        const CodeRow rows[] = {
            {"Copy2nd", "第２次地域区画　　", "区画コードをコピー", "Label2nd", "Copy2nd4", false},
            {"Copy5bai", " 5倍地域メッシュ", "5倍地域メッシュコードをコピー", "Label5bai", "Copy5bai4", false},
            {"Copy2bai", " 2倍地域メッシュ", "2倍地域メッシュコードをコピー", "Label2bai", "Copy2bai4", false},
            {"CopyStd", "基準地域メッシュ　", "基準地域メッシュコードをコピー", "LabelStd", "CopyStd4", true},
            {"Copy12", " 1/2地域メッシュ", "1/2地域メッシュコードをコピー", "Label12", "Copy124", false},
            {"Copy14", " 1/4地域メッシュ", "1/4地域メッシュコードをコピー", "Label14", "Copy144", false},
        };
        // Lines are 24 pixels apart and 20 high, so they begin at 191, 215, 239, 263, 287 and 311.
        // The last ends at 331, inside the client height of 335; a seventh line would not fit.
        int top = 191;
        for (const CodeRow& r : rows) {
            row(r.copy, button, "Form1", {2, top, 122, 20}, QString::fromUtf8(r.caption), QString::fromUtf8(r.hint), gothic, 13, r.bold);
            row(r.label, label, "Form1", {128, top, 120, 20}, "", "", gothic, 15);
            row(r.lleg, button, "Form1", {252, top, 42, 20}, "LLEG", lleg, pGothic, 12, r.bold);
            top += 24;
        }
    }
}

// A single generic check for every kind of control. What differs between kinds is decided from the
// row, so adding a control normally means adding a row only.
void WindowTest::controls()
{
    QFETCH(QString, edition);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(QString, face);
    QFETCH(int, px);
    QFETCH(bool, bold);
    Tool tool(edition);
    QWidget* w = tool.widget(name);

    // `inherits` accepts subclasses, so a SpeedButton passes as a QToolButton. On failure the
    // message gives the widget's actual class.
    QVERIFY2(w->inherits(kind.toLatin1().constData()), w->metaObject()->className());
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // The client area begins inside the frame's 2-pixel margin; a panel's controls move with it.
    QCOMPARE(w->geometry(), parent == "Form1" ? geometry.translated(2, 2) : geometry);
    QString shown;
    // QWidget has no common text accessor, hence the casts. A panel matches none of them and
    // leaves `shown` empty, which equals the "" in its row.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        shown = b->text();
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        shown = e->text();
    else if (auto* l = qobject_cast<QLabel*>(w))
        shown = l->text();
    QCOMPARE(shown, text);
    QCOMPARE(w->toolTip(), hint);
    // The design face is asked for by the installed face that stands in for it.
    QCOMPARE(w->font().families(), designFont(face, px).families());
    QCOMPARE(w->font().pixelSize(), px);
    QCOMPARE(w->font().bold(), bold);
    if (kind == "QToolButton")
        QCOMPARE(w->focusPolicy(), Qt::NoFocus); // speed buttons never take the focus
    if (name.startsWith("Copy") && !name.endsWith('4'))
        QVERIFY(w->font().fixedPitch());
}

// Buttons and labels share one table although they are checked differently. Columns that do not
// apply to a row hold 0 or false, and the test does not read the alignment for a button or the
// margin for a label.
void WindowTest::contentPlacement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("placement"); // SpeedButton::Placement, or -1 for a label
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("alignment"); // labels only
    QTest::addColumn<bool>("opaqueWhite");
    // Placements are stored as int so that the same column can also hold -1 for labels and needs
    // no metatype for the enum.
    const int centre = int(SpeedButton::Placement::Centre), bottom = int(SpeedButton::Placement::Bottom),
              left = int(SpeedButton::Placement::Left);
    QTest::newRow("import") << "BtnGSI" << bottom << 0 << 0 << false;
    for (const char* b : {"BtnKeyIn", "BtnClr", "BtnHelp", "BtnQuit"})
        QTest::newRow(b) << b << bottom << 2 << 0 << false;
    for (const char* b : {"SBi", "SBk", "SBe", "Btn1csv", "Btn1tab", "Copy2nd4", "CopyStd4", "Copy144"})
        QTest::newRow(b) << b << centre << 0 << 0 << false;
    for (const char* b : {"Copy2nd", "Copy5bai", "Copy2bai", "CopyStd", "Copy12", "Copy14"})
        QTest::newRow(b) << b << left << 2 << 0 << false;
    for (const char* l : {"Label2nd", "Label5bai", "Label2bai", "LabelStd", "Label12", "Label14"})
        QTest::newRow(l) << l << -1 << 0 << int(Qt::AlignLeft | Qt::AlignVCenter) << true;
    // Drawn without a background of their own, as with visual styles.
    QTest::newRow("Label4") << "Label4" << -1 << 0 << int(Qt::AlignCenter) << false;
    QTest::newRow("LabelZahyo") << "LabelZahyo" << -1 << 0 << int(Qt::AlignCenter) << false;
}

void WindowTest::contentPlacement()
{
    QFETCH(QString, name);
    QFETCH(int, placement);
    QFETCH(int, margin);
    QFETCH(int, alignment);
    QFETCH(bool, opaqueWhite);
    Tool tool(nordaq::kEdition);
    if (placement >= 0) {
        auto* button = tool.widget<SpeedButton>(name);
        QCOMPARE(int(button->placement()), placement);
        QCOMPARE(button->margin(), margin);
        return;
    }
    auto* label = tool.widget<QLabel>(name);
    QCOMPARE(int(label->alignment()), alignment);
    QCOMPARE(label->textFormat(), Qt::PlainText); // a code is never taken for markup
    QCOMPARE(label->autoFillBackground(), opaqueWhite);
    // The Window colour is painted only when the label fills its own background, so for the others
    // its value has no meaning and is not compared.
    if (opaqueWhite)
        QCOMPARE(label->palette().color(QPalette::Window), QColor(Qt::white));
}

void WindowTest::tabOrder_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("format"); // clicked before tabbing; empty: the start-up choice
    QTest::addColumn<QString>("selected");
    QTest::newRow("nordaq") << "nordaq" << "" << "RB2";
    QTest::newRow("velmor") << "velmor" << "" << "RB1";
    QTest::newRow("nordaq after RB3") << "nordaq" << "RB3" << "RB3";
}

void WindowTest::tabOrder()
{
    QFETCH(QString, edition);
    QFETCH(QString, format);
    QFETCH(QString, selected);
    Tool tool(edition);
    MainWindow& form = tool.form();
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus belongs to the active window. Without this wait `focusWidget()` may still be null and
    // the comparisons below would depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), tool.widget("EditElv"));
    // A speed button does not take the focus from the box that has it.
    tool.click("SBi");
    QCOMPARE(QApplication::focusWidget(), tool.widget("EditElv"));

    if (!format.isEmpty()) {
        tool.click(format); // a clicked radio button takes the focus
        QCOMPARE(QApplication::focusWidget()->objectName(), format);
        // The walk has to begin at EditElv in every row, but the click has just moved the focus to
        // the radio button.
        tool.widget("EditElv")->setFocus();
    }

    // The radio buttons count as one stop, the selected one; the other two are skipped. Eight
    // presses make a full round, so the last entry is the box where the walk began. Each key goes
    // to whichever widget has the focus, and a wrong stop fails at its own step.
    const QStringList order{"EditIdo", "EditKei", "DispIkei1", "Edit1", "CHK1", "CHK2", selected, "EditElv"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void WindowTest::selectedRadioButton_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("calculates");
    QTest::newRow("nordaq RB2 already selected") << "nordaq" << "RB2" << false;
    QTest::newRow("velmor RB1 already selected") << "velmor" << "RB1" << false;
    QTest::newRow("nordaq RB1") << "nordaq" << "RB1" << true;
    QTest::newRow("velmor RB3") << "velmor" << "RB3" << true;
}

void WindowTest::selectedRadioButton()
{
    QFETCH(QString, edition);
    QFETCH(QString, button);
    QFETCH(bool, calculates);
    Tool tool(edition);
    // A copy, not a reference: it must keep the state from before the click for the comparison at
    // the end.
    const MeshState before = tool.form().presenter().state();
    tool.click(button);
    QVERIFY(tool.widget<QRadioButton>(button)->isChecked());
    // A calculation from the empty working texts shows the zero position.
    QCOMPARE(tool.shown(Control::EditIdo), calculates ? QStringLiteral(" 00°00'00.00\"") : QString());
    // Checks both directions at once. A button that was already selected must leave the state
    // equal; a newly selected one must change it, even though the working texts are empty.
    QCOMPARE(tool.form().presenter().state() == before, !calculates);
}

// `positionAgain` separates two kinds of handler. A format button or 標高 recalculates everything,
// so position and elevation return; 拡張区画 rewrites the codes only and the position boxes stay
// empty.
void WindowTest::clearKeepsWorkingState_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("clicks"); // after the clear
    QTest::addColumn<bool>("positionAgain");
    QTest::addColumn<QString>("extension");
    for (const QString& ed : kEditions) {
        QTest::addRow("%s format", qPrintable(ed)) << ed << QStringList{"RB3"} << true << ".11";
        // Nordaq's 拡張区画 went with 標高 and stays unticked.
        QTest::addRow("%s 標高 twice", qPrintable(ed))
            << ed << QStringList{"CHK1", "CHK1"} << true << (ed == "nordaq" ? "" : ".11");
        QTest::addRow("%s 拡張区画 twice", qPrintable(ed)) << ed << QStringList{"CHK2", "CHK2"} << false << ".11";
    }
}

void WindowTest::clearKeepsWorkingState()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, clicks);
    QFETCH(bool, positionAgain);
    QFETCH(QString, extension);
    Tool tool(edition);
    tool.enterWorkedExample();
    // Taken after the worked example and before the clear, so the comparison below proves that
    // BtnClr empties the display without touching the working values.
    const MeshState calculated = tool.form().presenter().state();
    // LabelZahyo is the one text that survives the clear. Its value differs between editions, so
    // it is read here rather than written out.
    const QString zahyo = tool.shown(Control::LabelZahyo);

    tool.click("BtnClr");
    QCOMPARE(tool.allShown(), (QStringList{"", "", "", "", "", "", "", "", "", "", "", zahyo}));
    QCOMPARE(tool.form().presenter().state(), calculated);
    QVERIFY(tool.widget<QCheckBox>("CHK1")->isChecked());
    QVERIFY(tool.widget<QCheckBox>("CHK2")->isChecked());

    for (const QString& c : clicks)
        tool.click(c);
    // The codes come back from the kept state, and with them the position when it is recalculated.
    QCOMPARE(tool.shown(Control::LabelStd), "55396344" + extension);
    QCOMPARE(tool.shown(Control::Label14), "5539634434" + extension);
    // The same text is expected after RB3 as after the 標高 clicks: choosing decimal degrees does
    // not change how this box is written.
    QCOMPARE(tool.shown(Control::EditIdo), positionAgain ? QStringLiteral(" 37°12'25.52\"") : QString());
    QCOMPARE(tool.shown(Control::EditElv), positionAgain ? QStringLiteral("1137") : QString());
    QCOMPARE(tool.shown(Control::Edit1), QString()); // nothing rewrites the information line
}

void WindowTest::elevationBoxAndExtensionBox_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("extensionFollows");
    QTest::newRow("nordaq: unticking 標高 unticks 拡張区画") << "nordaq" << true;
    QTest::newRow("velmor: independent boxes") << "velmor" << false;
}

void WindowTest::elevationBoxAndExtensionBox()
{
    QFETCH(QString, edition);
    QFETCH(bool, extensionFollows);
    Tool tool(edition);
    // Brings both editions to the same format, as nordaq starts with RB2. The summary can then be
    // one literal for both: 37°12'25.52" appears as 37.1225, with the fraction of the second
    // dropped.
    tool.click("RB1");
    tool.enterWorkedExample();
    auto* chk2 = tool.widget<QCheckBox>("CHK2");

    tool.click("CHK1");
    // Nordaq expects false here and velmor true. The link runs one way only: ticking 標高 again
    // further down does not tick 拡張区画.
    QCOMPARE(chk2->isChecked(), !extensionFollows);
    QCOMPARE(tool.shown(Control::DispIkei1), QStringLiteral("37.1225,139.2551"));
    const QString ext = extensionFollows ? QString() : QStringLiteral(".11");
    QCOMPARE(tool.shown(Control::Label2nd), "553963" + ext);
    QCOMPARE(tool.shown(Control::LabelStd), "55396344" + ext);
    QCOMPARE(tool.shown(Control::Label14), "5539634434" + ext);

    // Ticking 標高 again brings the elevation back and leaves 拡張区画 as it is.
    tool.click("CHK1");
    QCOMPARE(chk2->isChecked(), !extensionFollows);
    QCOMPARE(tool.shown(Control::DispIkei1), QStringLiteral("37.1225,139.2551,1137"));
    QCOMPARE(tool.shown(Control::LabelStd), "55396344" + ext);
}

void WindowTest::boxChangedFromCode()
{
    // Velmor suits this test because its boxes are independent, so each change has one effect to
    // look for, and because it starts with RB1, which gives the dd.mmss summary without a click.
    Tool tool(velmor::kEdition);
    tool.enterWorkedExample();
    MainWindow& form = tool.form();

    // A change from code runs the box's handler before setChecked returns.
    form.setChecked(Box::CHK2, false);
    QCOMPARE(tool.shown(Control::LabelStd), QStringLiteral("55396344"));
    form.setChecked(Box::CHK1, false);
    QCOMPARE(tool.shown(Control::DispIkei1), QStringLiteral("37.1225,139.2551"));

    // Assigning the state a box already has runs nothing.
    form.setText(Control::LabelStd, u"kept");
    form.setText(Control::DispIkei1, u"kept");
    // The marker text makes a handler run visible: CHK2's would rewrite the code label and CHK1's
    // the summary line, so either would replace "kept".
    form.setChecked(Box::CHK2, false);
    form.setChecked(Box::CHK1, false);
    QCOMPARE(tool.shown(Control::LabelStd), QStringLiteral("kept"));
    QCOMPARE(tool.shown(Control::DispIkei1), QStringLiteral("kept"));
}

void WindowTest::programTextShowsItsStart_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("edit1");
    // The name must stay wider than the box in both editions, or the test loses its point. Nordaq
    // is expected to show it without the leading 住所: and the bracketed note; velmor takes the
    // field before the first comma and wraps it in its own wording.
    const QString place = QStringLiteral("北海道河東郡上士幌町字ぬかびら源泉郷北区四十八番地の二十三先にある旧国鉄士幌線");
    QTest::newRow("nordaq address") << "nordaq"
        << "住所:" + place + "（付近の住所。正確な所属を示すとは限らない。）\n43度25分12.34秒 143度09分45.67秒\n標高:650m（10m）"
        << place;
    QTest::newRow("velmor waypoint") << "velmor" << place + ",43.251234,143.094567,650,WGS84"
                                     << "ウェイポイント［" + place + "］から計算";
}

void WindowTest::programTextShowsItsStart()
{
    QFETCH(QString, edition);
    QFETCH(QString, clipboard);
    QFETCH(QString, edit1);
    Tool tool(edition);
    tool.form().show();
    auto* box = tool.widget<QLineEdit>("Edit1");
    QVERIFY(box->fontMetrics().horizontalAdvance(edit1) > box->width()); // longer than the box
    tool.clipboard.setText(toU16(clipboard));
    // The import button has a different name in each edition, and each form has only its own.
    tool.click(edition == "nordaq" ? "BtnGSI" : "BtnKashmir");
    QCOMPARE(box->text(), edit1);
    // The cursor decides which part of a long text is in view: the start, as a reader begins.
    QCOMPARE(box->cursorPosition(), 0);
    for (const char* name : {"EditIdo", "EditKei", "DispIkei1"})
        QCOMPARE(tool.widget<QLineEdit>(name)->cursorPosition(), 0);

    // Typing goes on as usual: the cursor follows what is typed.
    box->setFocus();
    // The program left the cursor at 0, so without End the "!" would be typed in front of the
    // text.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("!"));
    QCOMPARE(box->text(), edit1 + "!");
    QCOMPARE(box->cursorPosition(), box->text().size());
}

void WindowTest::helpButton_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QSize>("size");
    QTest::newRow("nordaq") << "nordaq" << QSize(623, 850);
    QTest::newRow("velmor") << "velmor" << QSize(575, 850);
}

void WindowTest::helpButton()
{
    QFETCH(QString, edition);
    QFETCH(QSize, size);
    Tool tool(edition);
    tool.form().show();
    QWidget& help = tool.help();
    QCOMPARE(help.size(), size);

    tool.click("BtnHelp");
    QVERIFY(help.isVisible());
    QVERIFY(tool.form().isVisible()); // not modal: both windows stay
    // Recorded while the help window is open, so that the second press can be shown to neither
    // move it nor alter a text in the main window.
    const QRect place = help.geometry();
    const QStringList shown = tool.allShown();

    tool.click("BtnHelp");
    QVERIFY(help.isVisible());
    QCOMPARE(help.geometry(), place);
    QCOMPARE(tool.allShown(), shown);

    // Closing the help window hides it without ending anything; the next press shows it again.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QVERIFY(help.close());
    QVERIFY(!help.isVisible());
    QVERIFY(tool.form().isVisible());
    // No signal is expected because the main window is still visible. That is why the form is
    // shown at the start; with the help window alone on screen, closing it would count as closing
    // the last window.
    QCOMPARE(lastClosed.count(), 0);
    tool.click("BtnHelp");
    QVERIFY(help.isVisible());
    QVERIFY(tool.errors.boxes.empty());
}

void WindowTest::quitButton_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("nordaq") << "nordaq";
    QTest::newRow("velmor") << "velmor";
}

void WindowTest::quitButton()
{
    QFETCH(QString, edition);
    Tool tool(edition);
    tool.form().show();
    // Opens the second window first. With only the main window open, the loop could end just
    // because the last window closed, and the test would not tell that apart from quitting.
    tool.click("BtnHelp");

    // The event loop ends with the main window, although the help window is still open.
    QTimer::singleShot(0, &tool.form(), [&tool] { tool.click("BtnQuit"); });
    QTimer stuck; // only a broken build gets here: end the loop rather than hang the test run
    stuck.setSingleShot(true);
    // Exit code 1 makes `exec()` return something other than 0, so a loop that has not ended after
    // 10 seconds becomes a failed comparison below.
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stuck.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!tool.form().isVisible());
}

// Supplies `main()` with a QApplication, which the widgets and `qApp` need. The class is declared
// in a .cpp file, so the moc output has to be included after it for Q_OBJECT to link.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
