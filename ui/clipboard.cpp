// The system clipboard over QClipboard.
#include "ui/clipboard.h"

#include "ui/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mesh::ui {

std::u16string SystemClipboard::text()
{
    return toU16(QGuiApplication::clipboard()->text());
}

void SystemClipboard::setText(std::u16string_view t)
{
    // setText replaces every format the clipboard held with the one text.
    QGuiApplication::clipboard()->setText(toQString(t));
}

} // namespace mesh::ui
