// The layer beneath the windows: error-box text, clipboards, fonts and the decimal separator.
#include "tool_fixture.h"

#include "fonts.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::test;

class UiLayerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerFontSubstitutes(); }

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
    void systemDecimalSeparator();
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

void UiLayerTest::systemDecimalSeparator()
{
    // Run by CTest under locales whose separator it names.
    const QString expected = qEnvironmentVariable("MESH_EXPECTED_DECIMAL_SEPARATOR");
    if (expected.isEmpty())
        QSKIP("MESH_EXPECTED_DECIMAL_SEPARATOR is not set");
    QCOMPARE(QString(QChar(mesh::ui::systemDecimalSeparator())), expected);
}

QTEST_MAIN(UiLayerTest)
#include "ui_layer_test.moc"
