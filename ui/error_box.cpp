// The error box's text rule and the message box that shows it.
#include "ui/error_box.h"

#include <QMessageBox>

namespace mesh::ui {

QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void MessageBoxReporter::showError(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent_);
    box.exec();
}

} // namespace mesh::ui
