// The system clipboard over QClipboard, the in-memory clipboard, and the clipboard error text.
#include "ui/clipboard.h"

#include "ui/qt_text.h"
#include "core/text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mesh::ui {

namespace {

std::string openFailureMessage(std::u16string_view systemText)
{
    return toUtf8(replaceAll(u"クリップボード %s を開けません", u"%s", systemText));
}

} // namespace

ClipboardError::ClipboardError(std::u16string_view systemText)
    : std::runtime_error(openFailureMessage(systemText))
{
}

std::u16string SystemClipboard::text()
{
    return toU16(QGuiApplication::clipboard()->text());
}

void SystemClipboard::setText(std::u16string_view t)
{
    // setText replaces every format the clipboard held with the one text.
    QGuiApplication::clipboard()->setText(toQString(t));
}

void MemoryClipboard::throwIfHeld() const
{
    if (heldWith_)
        throw ClipboardError(*heldWith_);
}

std::u16string MemoryClipboard::text()
{
    throwIfHeld();
    return content_;
}

void MemoryClipboard::setText(std::u16string_view t)
{
    throwIfHeld();
    content_ = std::u16string(t);
    ++writes_;
}

} // namespace mesh::ui
