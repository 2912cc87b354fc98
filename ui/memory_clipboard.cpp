// The clipboard error's text and the in-memory clipboard, the same for every window front end.
#include "ui/clipboard.h"

#include "core/text.h"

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
