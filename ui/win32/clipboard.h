// The Windows clipboard as the handlers see it: its Unicode text (CF_UNICODETEXT) in and out,
// and the system's text for a clipboard that cannot be opened.
#pragma once

#include "ui/clipboard.h"

#include <windows.h>

namespace mesh::ui::win32 {

class SystemClipboard final : public Clipboard {
public:
    // owner: the window that owns what this clipboard writes; one of ours that lives as long.
    explicit SystemClipboard(HWND owner = nullptr) : owner_(owner) {}
    void setOwner(HWND owner) { owner_ = owner; }

    // Throws ClipboardError with the system's text when another program holds the clipboard.
    std::u16string text() override;
    // Empties the clipboard and places one Unicode text. Throws ClipboardError when it cannot be
    // opened (it keeps its content then), or std::runtime_error "システム リソース不足です" when the
    // system refuses the text after emptying.
    void setText(std::u16string_view t) override;

private:
    HWND owner_;
};

// The system's text for an error code: Japanese where the system has it (the interface is
// Japanese throughout), else in the user's language, without the line end it closes with.
std::u16string systemErrorText(DWORD code);

} // namespace mesh::ui::win32
