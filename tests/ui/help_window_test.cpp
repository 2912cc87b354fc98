// The help window of both tools: its frame and memo, the help text, and how showing, closing and
// editing behave while the program runs.
#include "tests/ui/tool_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::test;

namespace {

// The help text as the memo shows it, each line without its indentation and every line between
// "\n" marks, so that a whole line is found as "\n" + line + "\n".
QString unindentedLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        qsizetype i = 0;
        while (i < line.size() && (line[i] == u'\u3000' || line[i] == u' ' || line[i] == u'\t'))
            ++i;
        line.remove(0, i);
    }
    return u'\n' + lines.join(u'\n') + u'\n';
}

// An entry that must stand as a whole line, apart from its indentation.
QString line(const QString& text)
{
    return u'\n' + text + u'\n';
}

// Runs the event loop until `quit` or the function's own exit code ends it; a broken build
// ends it after ten seconds rather than hang the test run.
int runLoop()
{
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    stuck.start(10000);
    return QCoreApplication::exec();
}

QPlainTextEdit* memoOf(Tool& tool)
{
    auto* memo = tool.help().findChild<QPlainTextEdit*>(QStringLiteral("Memo2"));
    if (!memo)
        qFatal("no Memo2");
    return memo;
}

} // namespace

class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:

    void frameAndMemo_data();
    void frameAndMemo();
    void quotedLinesInOrder_data();
    void quotedLinesInOrder();
    void indentation_data();
    void indentation();
    void editsLastUntilTheProgramEnds_data();
    void editsLastUntilTheProgramEnds();
    void resizeRewraps();
    void closingLeavesTheProgramRunning_data();
    void closingLeavesTheProgramRunning();
};

void HelpWindowTest::frameAndMemo_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("memoFontPx");
    QTest::newRow("nordaq") << "nordaq" << QSize(623, 850) << 15;
    QTest::newRow("velmor") << "velmor" << QSize(575, 850) << 13;
}

void HelpWindowTest::frameAndMemo()
{
    QFETCH(QString, edition);
    QFETCH(QSize, size);
    QFETCH(int, memoFontPx);
    Tool tool(edition);
    HelpWindow& help = tool.help();

    QCOMPARE(help.objectName(), QStringLiteral("Form2"));
    QCOMPARE(help.windowTitle(), QStringLiteral("使用説明"));
    QCOMPARE(help.size(), size);
    QCOMPARE(help.font().families(), designFont(kPGothic, 12).families());
    QCOMPARE(help.font().pixelSize(), 12);
    QVERIFY(!help.isVisible()); // created hidden
    QVERIFY(help.isWindow());
    QCOMPARE(help.windowModality(), Qt::NonModal);
    QVERIFY(help.minimumSize() != help.maximumSize()); // the user may resize it

    const QList<QWidget*> children = help.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), 1);
    QPlainTextEdit* memo = memoOf(tool);
    QCOMPARE(children.front(), memo);
    QCOMPARE(memo->font().families(), designFont(kPGothic, memoFontPx).families());
    QCOMPARE(memo->font().pixelSize(), memoFontPx);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    tool.form().show();
    tool.click("BtnHelp");
    QCOMPARE(memo->geometry(), help.rect()); // the memo fills the window
    help.resize(size / 2);
    QCOMPARE(memo->geometry(), help.rect()); // and follows its size
}

void HelpWindowTest::quotedLinesInOrder_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("entries");
    const QString separator37(37, QChar(0xFF0D));
    const QString separator40(40, QChar(0xFF0D));

    // What follows the separator is the same in both tools, apart from how the notification's
    // line is broken.
    const QStringList appendixTail{
        line("日本工業規格（JIS X 0410:1976）「地域メッシュコード」（Grid Square Code）"),
        "第1次地域区画", "第2次地域区画", "5倍地域メッシュ", "2倍地域メッシュ", "第3次地域区画",
        "基準地域メッシュ", "1/2地域メッシュ", "1/4地域メッシュ",
        line("コードから区画の大きさを判断する方法"),
        "第１次地域区画", "第２次地域区画", "５倍地域メッシュ", "第３次地域区画", "２分の１地域メッシュ",
        "２倍地域メッシュ", "４分の１地域メッシュ",
        line("拡張区画コード"), "12345678.03",
        line("JIS拡張規則"), "世界測地系", "日本測地系", "平成24年2月",
    };
    const QStringList copyCommands{
        line("● 緯度、経度、標高、メッシュデータの取得"),
        "「csv」", "「tab」", "「LLEG」", "＊「標高」", "＊「拡張区画」", "＊", "＊",
    };

    QStringList nordaq{
        line("国土地理院地図（電子国土Web）から、地理区画コードを取得する"),
        "1.20", "2016.10.17", "データを地理院地図から受け取る",
        "1.21", "2016.11.12", "分、秒の桁が少ない時の処理を講じる",
        "1.22", "2017.08.02", "地名を先に分離し、度分秒の文字があったときのエラーを回避",
        "1.23", "2020.05.13", "地理院地図の仕様変更に合わせ、標高を取得",
        line("使用法"), "「電子国土Web」", "（https://maps.gsi.go.jp/）",
        line("● 国土地理院地図上の位置を取得・貼り付け"),
        line("例（実際は黒字に白文字）："),
        line("住所:福島県只見町−（付近の住所。正確な所属を示すとは限らない。）"),
        line("37度12分25.52秒 139度25分51.02秒"),
        line("37.207089,139.430838  ズーム:13"),
        line("UTMポイント：54SUG60761900"),
        line("標高：1137m（10m）"),
        "「Copy」", "［国土地理院地図］", "［キーボード］",
    };
    nordaq << copyCommands << line(separator37) << line("（附）「メッシュコードの根拠など」")
           // The notification is broken over two lines after its first "メッシ".
           << line("昭和48年行政管理庁告示第143号「統計に用いる標準地域メッシ")
           << line("ュおよび標準地域メッシュ・コード」") << appendixTail;

    QStringList velmor{
        line("カシミール３Dの地図から、地理区画コードを取得する"),
        line("使用法"), "０．", "「表示測地系」", "WGS84",
        line("● カシミール３D上の位置を取得・貼り付け"),
        "「新規作成」", "「ウエイポイント作成」", "「情報をコピー」", "「位置のマーク」", "「情報をコピー」",
        "［カシミール３］", "［キーボード］",
    };
    velmor << copyCommands << line(separator40) << line("（附）「メッシュコードの根拠など」")
           << line("昭和48年行政管理庁告示第143号「統計に用いる標準地域メッシュおよび標準地域メッシュ・コード」")
           << appendixTail;

    QTest::newRow("nordaq") << "nordaq" << nordaq;
    QTest::newRow("velmor") << "velmor" << velmor;
}

void HelpWindowTest::quotedLinesInOrder()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, entries);
    Tool tool(edition);
    const QString shown = unindentedLines(memoOf(tool)->toPlainText());

    qsizetype from = 0;
    for (const QString& entry : entries) {
        const qsizetype at = shown.indexOf(entry, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("not found after the previous entry: ") + entry.trimmed()));
        // A whole line's closing "\n" opens the next line.
        from = at + entry.size() - (entry.endsWith(u'\n') ? 1 : 0);
    }
}

void HelpWindowTest::indentation_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("nordaq") << "nordaq";
    QTest::newRow("velmor") << "velmor";
}

void HelpWindowTest::indentation()
{
    QFETCH(QString, edition);
    Tool tool(edition);
    const QStringList lines = memoOf(tool)->toPlainText().split(u'\n');

    // Three lines of the level descriptions begin with a space and a tab.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^ \t"))).size(), 3);
    // One blank line between paragraphs: none at either end, never two in a row.
    QVERIFY(!lines.front().isEmpty());
    QVERIFY(!lines.back().isEmpty());
    for (qsizetype i = 1; i < lines.size(); ++i)
        QVERIFY2(!(lines[i].isEmpty() && lines[i - 1].isEmpty()), qPrintable(QString::number(i)));
    // Nothing trails a line: an editor's stray space would show as a gap at a wrap.
    for (const QString& l : lines)
        QVERIFY2(!l.endsWith(u' ') && !l.endsWith(u'\u3000') && !l.endsWith(u'\t'), qPrintable(l));
}

void HelpWindowTest::editsLastUntilTheProgramEnds_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("nordaq") << "nordaq";
    QTest::newRow("velmor") << "velmor";
}

void HelpWindowTest::editsLastUntilTheProgramEnds()
{
    QFETCH(QString, edition);
    const QString original = helpText(editionNamed(edition));
    QVERIFY(!original.isEmpty());
    {
        Tool tool(edition);
        tool.form().show();
        QPlainTextEdit* memo = memoOf(tool);
        QCOMPARE(memo->toPlainText(), original);

        tool.click("BtnHelp");
        memo->moveCursor(QTextCursor::Start);
        QTest::keyClicks(memo, QStringLiteral("memo "));
        const QString edited = QStringLiteral("memo ") + original;
        QCOMPARE(memo->toPlainText(), edited);

        // Close and show again: the same window, still with the user's edit.
        QVERIFY(tool.help().close());
        QVERIFY(!tool.help().isVisible());
        tool.click("BtnHelp");
        QVERIFY(tool.help().isVisible());
        QCOMPARE(memoOf(tool), memo);
        QCOMPARE(memo->toPlainText(), edited);
    }
    // Nothing is saved: the next start shows the text as it ships.
    Tool next(edition);
    QCOMPARE(memoOf(next)->toPlainText(), original);
}

void HelpWindowTest::resizeRewraps()
{
    Tool tool(nordaq::kEdition);
    tool.form().show();
    tool.click("BtnHelp");
    QPlainTextEdit* memo = memoOf(tool);
    // The lines of the first paragraphs as laid out at the memo's present width.
    auto laidOutLines = [memo] {
        int count = 0;
        QTextBlock block = memo->document()->firstBlock();
        for (int i = 0; i < 12 && block.isValid(); ++i, block = block.next()) {
            memo->document()->documentLayout()->blockBoundingRect(block); // lays the block out
            count += block.layout()->lineCount();
        }
        return count;
    };
    const int wide = laidOutLines();
    tool.help().resize(250, 850);
    const int narrow = laidOutLines();
    QVERIFY2(narrow > wide, qPrintable(QStringLiteral("%1 lines wide, %2 narrow").arg(wide).arg(narrow)));
    tool.help().resize(623, 850);
    QCOMPARE(laidOutLines(), wide);
}

void HelpWindowTest::closingLeavesTheProgramRunning_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("nordaq") << "nordaq";
    QTest::newRow("velmor") << "velmor";
}

void HelpWindowTest::closingLeavesTheProgramRunning()
{
    QFETCH(QString, edition);
    Tool tool(edition);
    tool.form().show();
    tool.click("BtnHelp");
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    // Close the help window inside the event loop; the loop must still be there for the next
    // event, which ends it with its own code.
    QTimer::singleShot(0, &tool.form(), [&tool] {
        tool.help().close();
        QTimer::singleShot(0, &tool.form(), [] { QCoreApplication::exit(7); });
    });
    QCOMPARE(runLoop(), 7);
    QVERIFY(tool.form().isVisible());
    QVERIFY(!tool.help().isVisible());
    QCOMPARE(lastClosed.count(), 0);
}

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
