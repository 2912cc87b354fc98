// The layer beneath the windows: error-box text, clipboards, fonts and the decimal separator.
#include "tests/ui/tool_fixture.h"

#include "ui/fonts.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTimer>
#include <QTest>
#include <QTextLayout>

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::test;

class UiLayerTest : public QObject {
    Q_OBJECT
private slots:

    void errorBoxText_data();
    void errorBoxText();
    void errorsLeavingHandlers();
    void messageBox();
    void memoryClipboard();
    void systemClipboard();
    void fontStandIns_data();
    void fontStandIns();
    void japaneseGlyphs_data();
    void japaneseGlyphs();
    void pastedJapanese_data();
    void pastedJapanese();
    void systemDecimalSeparator();
    void qtJapanese();
    void missingDisplay_data();
    void missingDisplay();
};

void UiLayerTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ends in kana") << "クリップボード x を開けません" << "クリップボード x を開けません.";
    QTest::newRow("ends in a letter") << "abc" << "abc.";
    QTest::newRow("ends in a full stop") << "abc." << "abc.";
    QTest::newRow("ends in U+002F, just above") << "a/" << "a/.";
    QTest::newRow("ends in U+002D, just below") << "a-" << "a-";
    QTest::newRow("ends in a closing parenthesis") << "リストのインデックスが範囲を超えています (4)"
                                                    << "リストのインデックスが範囲を超えています (4)";
    QTest::newRow("ends in an ideographic full stop") << "です。" << "です。.";
    QTest::newRow("ends in a space") << "a " << "a ";
    QTest::newRow("empty") << "" << "";
}

void UiLayerTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(mesh::ui::errorBoxText(message), shown);
}

void UiLayerTest::errorsLeavingHandlers()
{
    // The clipboard error's message carries the system's text in the middle.
    const ClipboardError error(u"理由");
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("クリップボード 理由 を開けません"));

    // One failing event shows one box and leaves the next event to run normally.
    Tool tool(velmor::kEdition);
    tool.clipboard.hold(u"理由");
    tool.click("SBi");
    tool.click("BtnKeyIn");
    QCOMPARE(tool.errors.boxes.size(), size_t(1));
    QCOMPARE(tool.errors.boxes[0].caption, QStringLiteral("カシミール3Dから座標とメッシュコードを読む"));
    QCOMPARE(tool.errors.boxes[0].text, QStringLiteral("クリップボード 理由 を開けません."));
    QCOMPARE(tool.shown(Control::EditIdo), QStringLiteral(" 00°00'00.00\""));
}

void UiLayerTest::messageBox()
{
    // The real box: error icon, one OK button, the caption and text as given; it returns once
    // the user has pressed OK.
    MessageBoxReporter reporter;
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    reporter.showError(QStringLiteral("地理院地図から座標とメッシュコードを読む"), QStringLiteral("クリップボード x を開けません."));
    QCOMPARE(caption, QStringLiteral("地理院地図から座標とメッシュコードを読む"));
    QCOMPARE(text, QStringLiteral("クリップボード x を開けません."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void UiLayerTest::memoryClipboard()
{
    MemoryClipboard clipboard;
    QCOMPARE(clipboard.text(), std::u16string());
    clipboard.setText(u"a\tb");
    QCOMPARE(clipboard.text(), std::u16string(u"a\tb"));

    // While another program holds it, reads and writes fail and the content stays.
    clipboard.hold();
    QVERIFY_THROWS_EXCEPTION(ClipboardError, clipboard.text());
    QVERIFY_THROWS_EXCEPTION(ClipboardError, clipboard.setText(u"new"));
    QCOMPARE(clipboard.content(), std::u16string(u"a\tb"));
    QCOMPARE(clipboard.writes(), 1);
    clipboard.release();
    clipboard.setText(u"");
    QCOMPARE(clipboard.text(), std::u16string());
}

void UiLayerTest::systemClipboard()
{
    // Offscreen, the system clipboard round-trips inside the process; TAB, NUL-free Japanese
    // and the trailing TAB survive as they are.
    SystemClipboard clipboard;
    const std::u16string text = u" 37°12'25.52\"\t不正データです\t";
    clipboard.setText(text);
    QCOMPARE(QGuiApplication::clipboard()->text(), toQString(text));
    QCOMPARE(clipboard.text(), text);
    clipboard.setText(u"");
    QCOMPARE(clipboard.text(), std::u16string());
}

void UiLayerTest::fontStandIns_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QStringList>("standIns"); // the installed face must be one of these
    const QStringList cjkP{"IPAPGothic", "Noto Sans CJK JP"};
    QTest::newRow("ＭＳ Ｐゴシック") << kPGothic << cjkP;
    QTest::newRow("ＭＳ ゴシック") << kGothic << QStringList{"IPAGothic", "Noto Sans CJK JP"};
    QTest::newRow("Arial") << kArial << QStringList{"Liberation Sans"};
    QTest::newRow("Arial Unicode MS") << kArialUnicode << QStringList{"Liberation Sans"};
}

void UiLayerTest::fontStandIns()
{
    QFETCH(QString, face);
    QFETCH(QStringList, standIns);
    const QString used = QFontInfo(designFont(face, 15)).family();
    QVERIFY2(standIns.contains(used), qPrintable(face + " is drawn with " + used));
}

void UiLayerTest::japaneseGlyphs_data()
{
    QTest::addColumn<QString>("edition");
    for (const QString& ed : kEditions)
        QTest::newRow(qPrintable(ed)) << ed;
}

void UiLayerTest::japaneseGlyphs()
{
    QFETCH(QString, edition);
    Tool tool(edition);
    tool.click("RB2"); // the zero position puts "°" and the quote marks in the boxes
    // Every caption and every shown text has each of its characters in the control's own font,
    // so nothing is drawn as an empty box.
    const auto widgets = tool.form().findChildren<QWidget*>();
    QVERIFY(widgets.size() > 40);
    for (QWidget* w : widgets) {
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        const QFontMetrics metrics(w->font());
        for (const QChar c : text)
            QVERIFY2(metrics.inFont(c), qPrintable(w->objectName() + ": " + c + " is missing from "
                                                   + QFontInfo(w->font()).family()));
    }
    // Japanese that lands in a Latin box (the error text in the latitude box) falls back to an
    // installed Japanese face.
    QVERIFY(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty());
}

void UiLayerTest::pastedJapanese_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("japaneseFaces"); // empty: any face that has the characters
    // The summary line names its Japanese face; the other boxes leave it to the system's fallbacks,
    // looked for only now. 㐂 and 𠮷 (outside the BMP) are missing from IPA P Gothic.
    QTest::newRow("summary line") << "DispIkei1" << QString::fromUtf8("東京都千代田区\t35°41'22.2\"\tカナ")
                                  << QStringList{"IPAPGothic", "Noto Sans CJK JP"};
    QTest::newRow("latitude box, bold Latin face") << "EditIdo" << QString::fromUtf8("不正データです") << QStringList{};
    QTest::newRow("information line, rare kanji") << "Edit1" << QString::fromUtf8("漢字 㐂 𠮷 髙﨑") << QStringList{};
}

void UiLayerTest::pastedJapanese()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, japaneseFaces);
    Tool tool(QStringLiteral("nordaq"));
    auto* edit = tool.widget<QLineEdit>(box);
    edit->setText(text); // as a paste leaves it
    // Lay the text out in the box's font as the box draws it: glyph 0 is the empty box.
    QTextLayout layout(edit->text(), edit->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (int i = 0; i < text.size(); i += text.at(i).isHighSurrogate() ? 2 : 1) {
        const int length = text.at(i).isHighSurrogate() ? 2 : 1;
        if (text.at(i).isSpace())
            continue; // blank, no glyph to draw
        const QList<QGlyphRun> runs = layout.glyphRuns(i, length);
        QVERIFY2(!runs.isEmpty(), qPrintable(box + ": nothing drawn for " + text.mid(i, length)));
        for (const QGlyphRun& run : runs) {
            const QString face = run.rawFont().familyName();
            const QString shown = text.mid(i, length) + " in " + face;
            QVERIFY2(!run.glyphIndexes().contains(0u), qPrintable(box + ": an empty box for " + shown));
            if (!japaneseFaces.isEmpty() && text.at(i).unicode() >= 0x3000)
                QVERIFY2(japaneseFaces.contains(face), qPrintable(box + ": " + shown));
        }
    }
}

void UiLayerTest::systemDecimalSeparator()
{
    // Run by CTest under locales whose separator it names.
    const QString expected = qEnvironmentVariable("MESH_EXPECTED_DECIMAL_SEPARATOR");
    if (expected.isEmpty())
        QSKIP("MESH_EXPECTED_DECIMAL_SEPARATOR is not set");
    QCOMPARE(QString(QChar(mesh::ui::systemDecimalSeparator())), expected);
}

void UiLayerTest::qtJapanese()
{
    // Run by CTest under an English and a German locale as well: the texts are Japanese anyway.
    QVERIFY(mesh::ui::installQtJapanese(*qApp));
    QLineEdit box(QStringLiteral("text"));
    box.selectAll();
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    QCOMPARE(texts, (QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)", "貼り付け(&P)", "削除",
                                  "すべてを選択"}));
}

void UiLayerTest::missingDisplay_data()
{
    // An environment variable's value, or unset.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("qpaPlatform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("message");
    const QString unset = QStringLiteral("<unset>");
    // No X server listens there: its socket would be /tmp/.X11-unix/X59999.
    const QString nowhere = QStringLiteral(":59999");
    const QString notSet = QStringLiteral(
        "nordaq: 画面を表示できません。グラフィック表示の環境が必要です (DISPLAY が設定されていません)。\n"
        "nordaq: cannot show a window: a graphical display is needed (DISPLAY is not set).\n");
    const QString cannotOpen = QStringLiteral(
        "nordaq: 画面を表示できません。グラフィック表示の環境が必要です (ディスプレイ :59999 を開けません)。\n"
        "nordaq: cannot show a window: a graphical display is needed (cannot open the display :59999).\n");
    QTest::newRow("X11 by default, no DISPLAY") << QStringList{} << unset << unset << unset << notSet;
    QTest::newRow("X11 by default, empty DISPLAY") << QStringList{} << unset << "" << unset << notSet;
    QTest::newRow("X11 by default, no server") << QStringList{} << unset << nowhere << unset << cannotOpen;
    QTest::newRow("xcb asked for, with options") << QStringList{} << "xcb:nomitshm" << unset << unset << notSet;
    QTest::newRow("xcb first of a list") << QStringList{} << "xcb;offscreen" << nowhere << unset << cannotOpen;
    QTest::newRow("-platform xcb over offscreen") << QStringList{"-platform", "xcb"} << "offscreen" << unset << unset
                                                  << notSet;
    // Platforms that need no X11 display start as ever.
    QTest::newRow("offscreen") << QStringList{} << "offscreen" << unset << unset << "";
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << unset << unset << unset << "";
    QTest::newRow("Wayland session") << QStringList{} << unset << unset << "wayland-0" << "";
    QTest::newRow("wayland asked for") << QStringList{} << "wayland" << unset << unset << "";
    // Only a session of both, when X11 is asked for by name, needs DISPLAY.
    QTest::newRow("xcb in a Wayland session") << QStringList{} << "xcb" << unset << "wayland-0" << notSet;
}

void UiLayerTest::missingDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, qpaPlatform);
    QFETCH(QString, display);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, message);
    // The test's own environment comes back afterwards, whatever happens.
    struct Variable {
        const char* name;
        QByteArray saved;
        bool wasSet;
        explicit Variable(const char* n) : name(n), saved(qgetenv(n)), wasSet(qEnvironmentVariableIsSet(n)) {}
        ~Variable() { wasSet ? qputenv(name, saved) : qunsetenv(name); }
        void set(const QString& value) const
        {
            value == QLatin1String("<unset>") ? qunsetenv(name) : qputenv(name, value.toUtf8());
        }
    };
    const Variable qpa("QT_QPA_PLATFORM"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
    qpa.set(qpaPlatform);
    x11.set(display);
    wayland.set(waylandDisplay);

    std::vector<QByteArray> argumentBytes{QByteArrayLiteral("nordaq")};
    for (const QString& a : arguments)
        argumentBytes.push_back(a.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& a : argumentBytes)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    const std::string said = mesh::ui::missingDisplayMessage("nordaq", int(argumentBytes.size()), argv.data());
    QCOMPARE(QString::fromStdString(said), message);
}

QTEST_MAIN(UiLayerTest)
#include "ui_layer_test.moc"
