// Simple drawings in the pictures' sizes; each says what its button does at a glance.
#include "placeholder_pictures.h"

#include "speed_button.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mesh::ui {

// The one source of each picture's size: setPlaceholderPicture uses it for both the canvas and the
// icon size. The draw functions below use fixed pixel coordinates for these sizes, so a new size
// here needs its drawing changed too.
QSize pictureSize(Picture picture)
{
    switch (picture) {
    case Picture::Import: return {91, 24};
    case Picture::KeyIn:
    case Picture::Clear: return {16, 16};
    case Picture::Help:
    case Picture::Quit: return {20, 20};
    }
    // Reached only by a value outside the enumeration; a default QSize is invalid, not 0 × 0.
    return {};
}

namespace {

void drawKeyboard(QPainter& p)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 192));
    // An outlined rectangle covers one pixel more than its width and height: 15 × 9 from (0, 6)
    // reaches column 15 and row 15, the canvas edge.
    p.drawRect(0, 6, 15, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawRect(2 + col * 3, 8 + row * 3, 2, 2);
    p.drawRect(4, 13, 8, 1); // the space bar
    // A finger pointing down at the keys.
    p.setBrush(QColor(255, 220, 170));
    p.setPen(QColor(128, 64, 0));
    p.drawRect(9, 0, 3, 5);
}

void drawSheet(QPainter& p)
{
    QPainterPath sheet;
    sheet.moveTo(2.5, 0.5);
    sheet.lineTo(10.5, 0.5);
    sheet.lineTo(13.5, 3.5);
    sheet.lineTo(13.5, 15.5);
    sheet.lineTo(2.5, 15.5);
    sheet.closeSubpath();
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
}

void drawBook(QPainter& p)
{
    p.setPen(QColor(0, 0, 96));
    p.setBrush(QColor(0, 64, 192));
    p.drawRect(3, 1, 14, 18);
    p.setPen(Qt::white);
    p.drawLine(5, 1, 5, 19);
    QFont font = p.font();
    // Pixels, not points, keep the question mark the same size at any screen resolution.
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(6, 2, 11, 16), Qt::AlignCenter, QStringLiteral("?"));
}

void drawDoor(QPainter& p)
{
    p.setPen(QColor(64, 32, 0));
    p.setBrush(QColor(160, 96, 32));
    p.drawRect(2, 1, 9, 18);
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(8, 10, 1, 1);
    // The arrow leaving through the door.
    p.setPen(QPen(QColor(192, 0, 0), 2));
    // The shaft starts inside the door, which ends at x = 11; all three lines meet at the tip (18,
    // 6).
    p.drawLine(8, 6, 18, 6);
    p.drawLine(15, 3, 18, 6);
    p.drawLine(15, 9, 18, 6);
}

void drawImport(QPainter& p)
{
    // A map sheet with a hill beside a mouse.
    p.setPen(QColor(0, 96, 0));
    p.setBrush(QColor(208, 240, 208));
    p.drawRect(2, 2, 62, 19);
    p.setBrush(QColor(96, 160, 96));
    QPainterPath hill;
    hill.moveTo(6, 20);
    // Both control points lie at y = 2, but the curve peaks at y = 6.5, three quarters of the way
    // up from 20.
    hill.cubicTo(20, 2, 32, 2, 50, 20);
    p.drawPath(hill);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRoundedRect(70, 4, 14, 19, 6, 6);
    p.drawLine(70, 11, 84, 11);
    p.drawLine(77, 4, 77, 11);
    p.drawLine(77, 4, 75, 0);
}

} // namespace

void setPlaceholderPicture(SpeedButton& button, Picture picture)
{
    const QSize size = pictureSize(picture);
    QPixmap pixmap(size);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the icon.
        QPainter painter(&pixmap);
        switch (picture) {
        case Picture::Import: drawImport(painter); break;
        case Picture::KeyIn: drawKeyboard(painter); break;
        case Picture::Clear: drawSheet(painter); break;
        case Picture::Help: drawBook(painter); break;
        case Picture::Quit: drawDoor(painter); break;
        }
    }
    // SpeedButton paints its icon at iconSize, so this keeps the picture unscaled.
    button.setIconSize(size);
    button.setIcon(QIcon(pixmap));
}

} // namespace mesh::ui
