// The Windows icons that the build makes from our XPM pictures: read back through Qt's own icon
// reader, every pixel is the picture's, and the transparent ones are transparent.
#include <QImage>
#include <QImageReader>
#include <QTest>

class ProgramIconTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsPicture_data();
    void sameAsPicture();
};

void ProgramIconTest::sameAsPicture_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("hasTransparency");
    const QString source = QStringLiteral(SOURCE_DIR);
    QTest::newRow("nordaq program icon") << NORDAQ_ICO << source + "/apps/nordaq/icon.xpm" << QSize(32, 32) << false;
    QTest::newRow("velmor program icon") << VELMOR_ICO << source + "/apps/velmor/icon.xpm" << QSize(32, 32) << false;
    // 20 pixels: colour rows of 10 bytes padded to 12, mask rows of 20 bits padded to 4 bytes.
    QTest::newRow("help picture") << HELP_ICO << source + "/ui/pictures/help.xpm" << QSize(20, 20) << true;
    // 91 pixels: an odd width, so the last byte of a colour row holds one pixel.
    QTest::newRow("import picture") << IMPORT_ICO << source + "/apps/velmor/import.xpm" << QSize(91, 24) << true;
}

void ProgramIconTest::sameAsPicture()
{
    QFETCH(QString, icon);
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(bool, hasTransparency);
    if (!QImageReader::supportedImageFormats().contains("ico"))
        QSKIP("this Qt reads no .ico files");
    QImageReader reader(icon, "ico");
    const QImage fromIcon = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!fromIcon.isNull(), qPrintable(reader.errorString()));
    const QImage fromPicture = QImage(picture).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!fromPicture.isNull());
    QCOMPARE(fromPicture.size(), size);
    QCOMPARE(fromIcon.size(), size);

    bool sawTransparent = false;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb want = fromPicture.pixel(x, y);
            const QRgb got = fromIcon.pixel(x, y);
            const QByteArray where = "pixel " + QByteArray::number(x) + ',' + QByteArray::number(y);
            QVERIFY2((qAlpha(got) == 0) == (qAlpha(want) == 0), where.constData());
            sawTransparent = sawTransparent || qAlpha(want) == 0;
            if (qAlpha(want) != 0)
                QVERIFY2(qRgb(qRed(got), qGreen(got), qBlue(got)) == qRgb(qRed(want), qGreen(want), qBlue(want)),
                         where.constData());
        }
    QCOMPARE(sawTransparent, hasTransparency);
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
