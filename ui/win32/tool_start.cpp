// Start-up on Windows. The task bar shows the application title, not the main window's caption:
// its button belongs to an application window of no size that owns the main window, so the
// main window has no button of its own; minimising the one minimises the other.
#include "ui/win32/tool_start.h"

#include "ui/win32/clipboard.h"
#include "ui/win32/help_window.h"
#include "ui/win32/win32_text.h"

#include <commctrl.h>

namespace mesh::ui::win32 {

namespace {

constexpr wchar_t kApplicationClass[] = L"MeshApplication";

HWND mainWindowOf(HWND application)
{
    return reinterpret_cast<HWND>(GetWindowLongPtrW(application, GWLP_USERDATA));
}

LRESULT CALLBACK applicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Activating the task bar's button activates the main window.
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            if (HWND main = mainWindowOf(hwnd); main && IsWindowVisible(main)) {
                SetActiveWindow(main);
                return 0;
            }
        break;
    // Closing from the task bar closes the main window, which ends the program.
    case WM_CLOSE:
        if (HWND main = mainWindowOf(hwnd))
            SendMessageW(main, WM_CLOSE, 0, 0);
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

char16_t systemDecimalSeparator()
{
    wchar_t symbol[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) > 1)
        return static_cast<char16_t>(symbol[0]);
    return u'.';
}

int runTool(const ToolData& tool)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);

    WNDCLASSEXW application{};
    application.cbSize = sizeof application;
    application.lpfnWndProc = applicationProc;
    application.hInstance = instance;
    // The program's own icon (the first icon of its resources) on the task bar.
    application.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    application.hIconSm = application.hIcon;
    application.lpszClassName = kApplicationClass;
    RegisterClassExW(&application);
    const std::wstring title = wide(tool.texts.applicationTitle);
    HWND app = CreateWindowExW(0, kApplicationClass, title.c_str(),
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                               GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                               nullptr, instance, nullptr);

    SystemClipboard clipboard;
    MessageBoxReporter errors;
    MainWindow form1(tool, clipboard, errors, systemDecimalSeparator(), app);
    HelpWindow form2(tool, app);
    form1.setHelpWindow(form2.hwnd());
    form1.onClose = [] { PostQuitMessage(0); };
    clipboard.setOwner(form1.hwnd());
    errors.setOwner(form1.hwnd());
    if (app) {
        SetWindowLongPtrW(app, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form1.hwnd()));
        ShowWindow(app, SW_SHOWNOACTIVATE);
    }

    ShowWindow(form1.hwnd(), SW_SHOWNORMAL);
    UpdateWindow(form1.hwnd());
    SetFocus(form1.control(kFirstFocus));

    MSG msg;
    int status = 0;
    while (true) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            status = static_cast<int>(msg.wParam);
            break;
        }
        if (got < 0) {
            status = 1;
            break;
        }
        // The tab key and the arrows move the focus among the main window's controls.
        if (IsDialogMessageW(form1.hwnd(), &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (app)
        DestroyWindow(app);
    return status;
}

} // namespace mesh::ui::win32
