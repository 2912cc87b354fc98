// The help window: created hidden at start-up, shown by the main window's help button and only
// hidden again by its close box; one editable memo with the tool's help text fills it.
#pragma once

#include "ui/win32/controls.h"
#include "ui/win32/main_window.h"

#include <windows.h>

namespace mesh::ui::win32 {

inline constexpr wchar_t kHelpWindowClass[] = L"MeshHelpWindow";

class HelpWindow {
public:
    HelpWindow(const ToolData& tool, HWND owner = nullptr);
    ~HelpWindow();
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND memo() const { return memo_; }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The memo's font for the window's screen density (its size is designed at 96 dpi).
    void setFonts(UINT dpi);
    int fontPx_;
    FontSet fonts_;
    HWND hwnd_ = nullptr;
    HWND memo_ = nullptr;
};

// The help text as the memo shows it: Windows line ends, without the one that closes the file.
std::u16string helpText(const ToolData& tool);

} // namespace mesh::ui::win32
