// The pictures of both tools: their sizes and colour depths, and where the windows show them.
#include "tests/ui/tool_fixture.h"

#include "ui/pictures.h"
#include "ui/speed_button.h"

#include <QIcon>
#include <QImage>
#include <QSet>

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::test;

namespace {

// QImage equality compares the pixel format as well as the pixels, so both sides of a comparison
// pass through here first. A null image stays null, which lets sizeAndColours test for a failed
// load after the conversion.
QImage argb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with its _data slot by name, so renaming
// one of a pair means renaming the other. windowIcon has no table and loops over the editions
// itself.
class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void sizeAndColours_data();
    void sizeAndColours();
    void buttonPictures_data();
    void buttonPictures();
    void windowIcon();
};

void PicturesTest::sizeAndColours_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    // An upper bound on the opaque colours; transparent pixels are not counted, so 16 colours plus
    // transparency still passes.
    QTest::addColumn<int>("maxColours");
    QTest::newRow("keyboard") << kKeyInPicture << QSize(16, 16) << 16;
    QTest::newRow("sheet") << kClearPicture << QSize(16, 16) << 16;
    QTest::newRow("book") << kHelpPicture << QSize(20, 20) << 16;
    QTest::newRow("door") << kQuitPicture << QSize(20, 20) << 16;
    QTest::newRow("islands") << kWindowIcon << QSize(32, 32) << 16;
    QTest::newRow("velmor import") << toQString(velmor::kEdition.importPicture) << QSize(91, 24) << 256;
    QTest::newRow("nordaq program icon") << toQString(nordaq::kEdition.programIcon) << QSize(32, 32) << 16;
    QTest::newRow("velmor program icon") << toQString(velmor::kEdition.programIcon) << QSize(32, 32) << 16;
}

void PicturesTest::sizeAndColours()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QFETCH(int, maxColours);
    const QImage image = argb(QImage(resource));
    // Checked before the size so that a picture that cannot be loaded is reported by its resource
    // path.
    QVERIFY2(!image.isNull(), qPrintable(resource));
    QCOMPARE(image.size(), size);

    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                QCOMPARE(qAlpha(image.pixel(x, y)), 255); // fully transparent or fully opaque
                // Alpha is 255 for whatever gets here, so two entries in the set always differ in
                // red, green or blue.
                colours.insert(image.pixel(x, y));
            }
    QVERIFY2(colours.size() <= maxColours, qPrintable(QString::number(colours.size())));
    QVERIFY(colours.size() > 1); // a drawing, not an empty square
}

void PicturesTest::buttonPictures_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("resource"); // empty: a caption, no picture
    for (const QString& edition : kEditions) {
        // Gives row names such as "nordaq BtnClr", which keeps the rows of the two editions apart.
        const QByteArray tag = edition.toLatin1() + ' ';
        QTest::newRow(tag + "BtnKeyIn") << edition << "BtnKeyIn" << kKeyInPicture;
        QTest::newRow(tag + "BtnClr") << edition << "BtnClr" << kClearPicture;
        QTest::newRow(tag + "BtnHelp") << edition << "BtnHelp" << kHelpPicture;
        QTest::newRow(tag + "BtnQuit") << edition << "BtnQuit" << kQuitPicture;
    }
    QTest::newRow("nordaq BtnGSI") << "nordaq" << "BtnGSI" << "";
    // The path is spelled out here, while sizeAndColours_data reads it from
    // velmor::kEdition.importPicture; moving the resource means changing this row too.
    QTest::newRow("velmor BtnKashmir") << "velmor" << "BtnKashmir" << ":/velmor/import.xpm";
}

void PicturesTest::buttonPictures()
{
    QFETCH(QString, edition);
    QFETCH(QString, button);
    QFETCH(QString, resource);
    Tool tool(edition);
    auto* b = tool.widget<SpeedButton>(button);
    // The caption case must return here, as there is no picture to load for the comparisons below.
    if (resource.isEmpty()) {
        QVERIFY(b->icon().isNull());
        QVERIFY(!b->text().isEmpty());
        return;
    }
    const QImage picture = argb(QImage(resource));
    // Shown at its own size, pixel for pixel.
    QCOMPARE(b->iconSize(), picture.size());
    QCOMPARE(argb(b->icon().pixmap(picture.size()).toImage()), picture);
    QVERIFY(b->text().isEmpty());
}

void PicturesTest::windowIcon()
{
    // The main window carries the islands in both tools.
    const QImage islands = argb(QImage(kWindowIcon));
    for (const QString& edition : kEditions) {
        // A fresh tool for each edition. A failed QCOMPARE leaves the whole function, so a
        // mismatch in the first edition keeps the second from being checked.
        Tool tool(edition);
        QCOMPARE(argb(tool.form().windowIcon().pixmap(QSize(32, 32)).toImage()), islands);
    }
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
