// Conversions between the window presenter's UTF-16 text and the Windows API's wide strings
// (also UTF-16), and the texts of windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace mesh::ui::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

inline std::wstring wide(std::u16string_view t)
{
    return std::wstring(t.begin(), t.end());
}

inline std::u16string u16(std::wstring_view t)
{
    return std::u16string(t.begin(), t.end());
}

// The whole text of a window or control.
inline std::u16string windowText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, buffer.data(), length + 1);
    buffer.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return u16(buffer);
}

inline void setWindowText(HWND hwnd, std::u16string_view t)
{
    SetWindowTextW(hwnd, wide(t).c_str());
}

} // namespace mesh::ui::win32
