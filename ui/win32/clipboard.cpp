// The Windows clipboard: opened, read or emptied and written, and closed within one call, so
// that no other program sees a half-written clipboard.
#include "ui/win32/clipboard.h"

#include "ui/win32/win32_text.h"

#include <cstring>
#include <stdexcept>

namespace mesh::ui::win32 {

namespace {

// Open for the length of one command; no retry when another program holds it.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner)
    {
        if (!OpenClipboard(owner))
            throw ClipboardError(systemErrorText(GetLastError()));
    }
    ~OpenClipboardScope() { CloseClipboard(); }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

} // namespace

std::u16string systemErrorText(DWORD code)
{
    for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)), DWORD{0}}) {
        wchar_t* buffer = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length == 0 || !buffer)
            continue;
        std::wstring text(buffer, length);
        LocalFree(buffer);
        while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
            text.pop_back();
        return u16(text);
    }
    return u"エラー " + u16(std::to_wstring(code));
}

std::u16string SystemClipboard::text()
{
    OpenClipboardScope open(owner_);
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return {};
    const auto* p = static_cast<const wchar_t*>(GlobalLock(data));
    if (!p)
        return {};
    // The text ends at its terminating zero, and never beyond the memory that holds it.
    const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
    std::size_t n = 0;
    while (n < units && p[n] != L'\0')
        ++n;
    std::u16string text(p, p + n);
    GlobalUnlock(data);
    return text;
}

void SystemClipboard::setText(std::u16string_view t)
{
    OpenClipboardScope open(owner_);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (t.size() + 1) * sizeof(wchar_t));
    if (!memory)
        throw std::runtime_error("システム リソース不足です");
    auto* p = static_cast<wchar_t*>(GlobalLock(memory));
    if (!p) {
        GlobalFree(memory);
        throw std::runtime_error("システム リソース不足です");
    }
    for (std::size_t i = 0; i < t.size(); ++i)
        p[i] = static_cast<wchar_t>(t[i]);
    p[t.size()] = L'\0';
    GlobalUnlock(memory);
    // The clipboard owns the memory once it took it.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        throw std::runtime_error("システム リソース不足です");
    }
}

} // namespace mesh::ui::win32
