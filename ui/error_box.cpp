// The error box's text rule and the message box that shows it.
#include "ui/error_box.h"

#include "ui/error_text.h"
#include "ui/qt_text.h"

#include <QMessageBox>

namespace mesh::ui {

QString errorBoxText(const QString& message)
{
    return toQString(errorBoxText(toU16(message)));
}

void MessageBoxReporter::showError(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent_);
    box.exec();
}

} // namespace mesh::ui
