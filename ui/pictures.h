// The pictures of the windows: XPM resources of our own, shown at their own sizes.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mesh::ui {

class SpeedButton;

// The four top-row pictures shared by both tools, and the main window's icon of the islands.
inline const QString kKeyInPicture = QStringLiteral(":/pictures/keyin.xpm"); // 16 × 16
inline const QString kClearPicture = QStringLiteral(":/pictures/clear.xpm"); // 16 × 16
inline const QString kHelpPicture = QStringLiteral(":/pictures/help.xpm");   // 20 × 20
inline const QString kQuitPicture = QStringLiteral(":/pictures/quit.xpm");   // 20 × 20
inline const QString kWindowIcon = QStringLiteral(":/pictures/islands.xpm"); // 32 × 32

// One of our pictures, read by Qt's own XPM reader; a null pixmap when the resource is missing.
// Reading a picture file the usual way (QPixmap, QIcon from a file name) first loads every image
// format plugin installed to ask each one whether it reads the format, which costs start-up time
// and memory for pictures that are all XPM.
QPixmap picture(const QString& resource);

// An icon of one picture at its own size.
QIcon pictureIcon(const QString& resource);

// Gives the button the picture at the picture's own size, never scaled to the button.
void setButtonPicture(SpeedButton& button, const QString& resource);

} // namespace mesh::ui
