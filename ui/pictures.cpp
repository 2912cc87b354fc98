// The pictures of the windows, read from their XPM resources.
#include "ui/pictures.h"

#include "ui/speed_button.h"

#include <QImageReader>

namespace mesh::ui {

QPixmap picture(const QString& resource)
{
    QImageReader reader(resource, "xpm");
    // The format as given, without asking the plugins about it or about the data.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon pictureIcon(const QString& resource)
{
    return QIcon(picture(resource));
}

void setButtonPicture(SpeedButton& button, const QString& resource)
{
    const QPixmap pixmap = picture(resource);
    button.setIconSize(pixmap.size());
    button.setIcon(QIcon(pixmap));
}

} // namespace mesh::ui
