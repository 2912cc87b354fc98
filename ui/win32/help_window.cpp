// The help window: caption, size, font and the memo that fills it and follows its size.
#include "ui/win32/help_window.h"

#include "core/text.h"
#include "ui/win32/win32_text.h"

#include <stdexcept>

namespace mesh::ui::win32 {

namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN; // sizeable, system menu, both boxes

} // namespace

std::u16string helpText(const ToolData& tool)
{
    std::u16string text = fromUtf8(tool.helpText);
    if (!text.empty() && text.back() == u'\n')
        text.pop_back();
    std::u16string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char16_t c : text) {
        if (c == u'\n' && (lines.empty() || lines.back() != u'\r'))
            lines += u'\r';
        lines += c;
    }
    return lines;
}

HelpWindow::HelpWindow(const ToolData& tool, HWND owner) : fontPx_(tool.texts.helpTextFontPx)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerWindowClass(kHelpWindowClass, &HelpWindow::proc);

    RECT frame{0, 0, tool.texts.helpClientWidth, tool.texts.helpClientHeight};
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    const std::wstring caption = wide(tool.texts.helpCaption);
    // Only the size is designed; the place is the window system's choice.
    hwnd_ = CreateWindowExW(0, kHelpWindowClass, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, owner, nullptr, instance, nullptr);
    if (!hwnd_)
        throw std::runtime_error("the help window cannot be made");
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const UINT dpi = GetDpiForWindow(hwnd_) ? GetDpiForWindow(hwnd_) : 96;
    if (dpi != 96) {
        RECT scaled{0, 0, MulDiv(tool.texts.helpClientWidth, static_cast<int>(dpi), 96),
                    MulDiv(tool.texts.helpClientHeight, static_cast<int>(dpi), 96)};
        AdjustWindowRectExForDpi(&scaled, kStyle, FALSE, 0, dpi);
        SetWindowPos(hwnd_, nullptr, 0, 0, scaled.right - scaled.left, scaled.bottom - scaled.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Word wrap (no horizontal scrolling), no scroll bars, editable.
    memo_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 0,
                            tool.texts.helpClientWidth, tool.texts.helpClientHeight, hwnd_, nullptr, instance, nullptr);
    setFonts(dpi);
    SendMessageW(memo_, EM_SETLIMITTEXT, 0, 0);
    setWindowText(memo_, helpText(tool));
    RECT client;
    GetClientRect(hwnd_, &client);
    MoveWindow(memo_, 0, 0, client.right, client.bottom, FALSE);
}

void HelpWindow::setFonts(UINT dpi)
{
    const int scale = static_cast<int>(dpi);
    SendMessageW(hwnd_, WM_SETFONT,
                 reinterpret_cast<WPARAM>(fonts_.get({kPGothicFace, MulDiv(kHelpFormFontPx, scale, 96)})), FALSE);
    SendMessageW(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.get({kPGothicFace, MulDiv(fontPx_, scale, 96)})),
                 TRUE);
}

HelpWindow::~HelpWindow()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

LRESULT CALLBACK HelpWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The memo fills the window and follows its size, so a resize re-wraps the text.
    case WM_SIZE:
        if (HWND memo = GetWindow(hwnd, GW_CHILD))
            MoveWindow(memo, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    // Closing it hides it; the window and its text, edits included, stay.
    case WM_CLOSE: ShowWindow(hwnd, SW_HIDE); return 0;
    // Moved to a screen of another density: the size the system suggests, the font to match.
    case WM_DPICHANGED: {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        if (auto* self = reinterpret_cast<HelpWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->setFonts(HIWORD(wParam));
        SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETFOCUS:
        if (HWND memo = GetWindow(hwnd, GW_CHILD))
            SetFocus(memo);
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace mesh::ui::win32
