// Button pictures from the XPM resources.
#include "pictures.h"

#include "speed_button.h"

#include <QIcon>
#include <QPixmap>

namespace mesh::ui {

void setButtonPicture(SpeedButton& button, const QString& resource)
{
    const QPixmap pixmap(resource);
    button.setIconSize(pixmap.size());
    button.setIcon(QIcon(pixmap));
}

} // namespace mesh::ui
