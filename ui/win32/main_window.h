// The main window of both tools over Windows' own controls: edit boxes, static labels, check and
// radio buttons, our speed buttons and panels, built from the shared design table and driving the
// shared window presenter.
#pragma once

#include "ui/clipboard.h"
#include "ui/edition_texts.h"
#include "ui/mesh_form.h"
#include "ui/window_design.h"
#include "ui/window_presenter.h"
#include "ui/win32/controls.h"
#include "ui/win32/embedded.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mesh::ui::win32 {

// What a tool brings to its windows besides its texts: its own pictures and help text.
struct ToolData {
    const EditionTexts& texts;
    const embedded::Picture* importPicture; // none: the import button shows its caption
    std::string_view helpText;              // UTF-8
};

// Where an error that leaves a handler goes.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // Returns once the user has dismissed the box.
    virtual void showError(std::u16string_view caption, std::u16string_view text) = 0;
};

// The platform's box: error sign, OK, modal over the owner.
class MessageBoxReporter final : public ErrorReporter {
public:
    void setOwner(HWND owner) { owner_ = owner; }
    void showError(std::u16string_view caption, std::u16string_view text) override;

private:
    HWND owner_ = nullptr;
};

inline constexpr wchar_t kMainWindowClass[] = L"MeshMainWindow";
// Each control's id (GetDlgCtrlID) is this plus its index in mainWindowDesign, also for other
// programs that look at the window (the tests).
inline constexpr int kFirstControlId = 100;

class MainWindow final : public MeshForm {
public:
    // Builds every control with its designed properties, then runs FormCreate. owner: the window
    // that stands for the application on the task bar, or none. The clipboard and the reporter
    // must outlive the window.
    MainWindow(const ToolData& tool, Clipboard& clipboard, ErrorReporter& errors, char16_t decimalSeparator,
               HWND owner = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // A control by its designed name; none for a name the design does not have.
    HWND control(std::u16string_view name) const;
    WindowPresenter& presenter() { return presenter_; }
    // The window BtnHelp shows.
    void setHelpWindow(HWND help) { help_ = help; }
    // What closing the window does after hiding it; the program ends its message loop there.
    std::function<void()> onClose;

    // MeshForm.
    std::u16string text(Control c) const override;
    void setText(Control c, std::u16string_view t) override;
    bool checked(Box b) const override;
    // Sets the check box and runs its handler before returning; an error leaving that nested
    // handler comes out of here.
    void setChecked(Box b, bool on) override;
    // The selected radio button, 1 to 3.
    int selectedFormat() const;

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void build(HWND owner);
    // Places and sizes every control and the window, and gives each its font, for the window's
    // screen density (the design is at 96 dpi); again when the window moves to another density.
    void layout();
    int px(int designed) const { return MulDiv(designed, dpi_, 96); }
    void clicked(std::size_t index);
    // Runs a command as an event does: outermost, an error that leaves it shows the error box;
    // nested inside setChecked, the error is kept for setChecked to rethrow.
    void runHandler(Command command);
    void run(Command command);
    void selectFormat(std::size_t index);
    HWND controlOf(Control c) const;
    HWND boxOf(Box b) const;

    const ToolData& tool_;
    Clipboard& clipboard_;
    ErrorReporter& errors_;
    WindowPresenter presenter_;
    std::vector<ControlDesign> design_;
    std::vector<HWND> controls_; // beside design_
    std::vector<std::unique_ptr<SpeedButtonLook>> looks_;
    std::vector<HICON> icons_;
    FontSet fonts_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND help_ = nullptr;
    UINT dpi_ = 96;
    HWND lastFocus_ = nullptr; // the control that had the focus when the window was left
    HICON windowIcon_ = nullptr;
    int boxChangeDepth_ = 0;
    std::exception_ptr nestedError_;
};

} // namespace mesh::ui::win32
