// The main window over Windows' controls: creation from the design table, the MeshForm the
// presenter writes to, and the dispatch of clicks to the handlers inside one error wrapper.
#include "ui/win32/main_window.h"

#include "ui/copy_texts.h"
#include "ui/error_text.h"
#include "ui/win32/win32_text.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mesh::ui::win32 {

namespace {

// No sizing frame and no maximise box: the size is fixed by the design. layout computes the outer
// frame from this same constant, so creation and layout must keep sharing it.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Joins the presenter's Control values to the rows of the design table; the strings must equal the
// names there, or control() finds nothing.
std::u16string_view nameOf(Control c)
{
    switch (c) {
    case Control::Edit1: return u"Edit1";
    case Control::EditIdo: return u"EditIdo";
    case Control::EditKei: return u"EditKei";
    case Control::EditElv: return u"EditElv";
    case Control::DispIkei1: return u"DispIkei1";
    case Control::Label2nd: return u"Label2nd";
    case Control::Label5bai: return u"Label5bai";
    case Control::Label2bai: return u"Label2bai";
    case Control::LabelStd: return u"LabelStd";
    case Control::Label12: return u"Label12";
    case Control::Label14: return u"Label14";
    case Control::LabelZahyo: return u"LabelZahyo";
    }
    return {};
}

} // namespace

void MessageBoxReporter::showError(std::u16string_view caption, std::u16string_view text)
{
    // The converted strings are temporaries that live until MessageBoxW returns, which is when the
    // user has closed the box.
    MessageBoxW(owner_, wide(text).c_str(), wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

MainWindow::MainWindow(const ToolData& tool, Clipboard& clipboard, ErrorReporter& errors,
                       char16_t decimalSeparator, HWND owner)
    : tool_(tool), clipboard_(clipboard), errors_(errors),
      presenter_(tool.texts.edition, *this, decimalSeparator), design_(mainWindowDesign(tool.texts))
{
    // Must come before FormCreate, since the presenter writes to the controls made here. A failure
    // of build leaves the constructor, while one of FormCreate is shown in the error box and the
    // window remains.
    build(owner);
    // The designed ticks and selection are set before FormCreate, and no handler runs for them.
    try {
        presenter_.FormCreate(tool_.texts.formCreateClearsLabelZahyo, selectedFormat());
    } catch (...) {
        errors_.showError(tool_.texts.applicationTitle, errorBoxText(errorMessage(std::current_exception())));
    }
}

MainWindow::~MainWindow()
{
    if (tooltip_)
        DestroyWindow(tooltip_);
    if (hwnd_) {
        // Cleared first, so that the messages DestroyWindow sends go to DefWindowProcW and not
        // into an object being torn down.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    // After the windows, because the speed buttons draw from these icons. Their looks and the
    // fonts are members and go later still, when this body has ended.
    for (HICON icon : icons_)
        DestroyIcon(icon);
    if (windowIcon_)
        DestroyIcon(windowIcon_);
}

// The order is binding: classes, the window, its density, the controls, then layout, which needs
// all of them; ticks and tab order come last.
void MainWindow::build(HWND owner)
{
    registerControlClasses();
    registerWindowClass(kMainWindowClass, &MainWindow::proc);
    HINSTANCE instance = GetModuleHandleW(nullptr);

    const std::wstring caption = wide(tool_.texts.windowCaption);
    // The size comes with the layout, once the window knows the density of its screen.
    hwnd_ = CreateWindowExW(0, kMainWindowClass, caption.c_str(), kStyle, kWindowLeft, kWindowTop, 0, 0, owner,
                            nullptr, instance, this);
    if (!hwnd_)
        throw std::runtime_error("the main window cannot be made");
    // Zero means the density could not be read; dpi_ then keeps the value it had.
    if (const UINT dpi = GetDpiForWindow(hwnd_))
        dpi_ = dpi;
    windowIcon_ = makeIcon(embedded::kWindowIcon);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowIcon_));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowIcon_));
    // The window works without hints: later uses test tooltip_, and a failure here is no error.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               instance, nullptr);

    // From here on controls_[i] is the window of design_[i]. control, layout, clicked and the
    // colouring of labels depend on the two having the same index.
    controls_.assign(design_.size(), nullptr);
    for (std::size_t i = 0; i < design_.size(); ++i) {
        const ControlDesign& row = design_[i];
        HWND parent = hwnd_;
        // control() finds only windows already made, so a panel's row must stand in the design
        // before the rows of its children.
        if (row.parent != DesignParent::Form)
            parent = control(row.parent == DesignParent::Panel1 ? u"Panel1" : u"Panel2");
        const wchar_t* windowClass = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (row.kind) {
        case ControlKind::Edit:
            windowClass = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::Label:
            style |= SS_NOPREFIX;
            // SS_CENTERIMAGE centres a single line of text vertically; labels without it start at
            // the top.
            style |= row.alignment == TextAlign::Centre       ? SS_CENTER | SS_CENTERIMAGE
                     : row.alignment == TextAlign::LeftMiddle ? SS_LEFTNOWORDWRAP | SS_CENTERIMAGE
                                                              : SS_LEFT;
            break;
        case ControlKind::SpeedButton: windowClass = kSpeedButtonClass; break;
        case ControlKind::CheckBox:
            windowClass = L"BUTTON";
            // Not the automatic style: Windows reports the click but leaves the tick alone, and
            // clicked() changes it.
            style |= WS_TABSTOP | BS_CHECKBOX;
            break;
        case ControlKind::RadioButton:
            windowClass = L"BUTTON";
            // Not automatic either, and without a tab stop here; selectFormat gives that to the
            // selected button.
            style |= BS_RADIOBUTTON;
            break;
        case ControlKind::Panel:
            windowClass = kPanelClass;
            // Lets keyboard navigation step into the panel's children instead of stopping at the
            // panel.
            exStyle = WS_EX_CONTROLPARENT;
            break;
        }
        const std::wstring text = wide(row.text);
        // Made with no size, as layout places everything. The id is kFirstControlId plus the row
        // index, so row 3 gets kFirstControlId + 3 and handle() subtracts to get 3 back.
        HWND w = CreateWindowExW(exStyle, windowClass, text.c_str(), style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i))),
                                 instance, nullptr);
        if (!w)
            throw std::runtime_error("a control of the main window cannot be made");
        controls_[i] = w;
        if (row.kind == ControlKind::Edit)
            SendMessageW(w, EM_SETLIMITTEXT, 0, 0); // no edit box limits its text
        if (row.kind == ControlKind::SpeedButton) {
            // Allocated on its own because the button keeps the bare address, which must not move
            // when looks_ grows.
            auto look = std::make_unique<SpeedButtonLook>();
            look->placement = row.placement;
            look->margin = row.margin;
            const embedded::Picture* picture = nullptr;
            switch (row.picture) {
            case Picture::KeyIn: picture = &embedded::kKeyInPicture; break;
            case Picture::Clear: picture = &embedded::kClearPicture; break;
            case Picture::Help: picture = &embedded::kHelpPicture; break;
            case Picture::Quit: picture = &embedded::kQuitPicture; break;
            case Picture::Import: picture = tool_.importPicture; break;
            case Picture::None: break;
            }
            if (picture) {
                look->picture = makeIcon(*picture);
                look->pictureWidth = picture->width;
                look->pictureHeight = picture->height;
                // icons_ owns the icon; the look only refers to it.
                icons_.push_back(look->picture);
            }
            setSpeedButtonLook(w, look.get());
            // Added in design order, one per speed button; layout counts on that to pair them
            // again.
            looks_.push_back(std::move(look));
        }
        if (!row.hint.empty() && tooltip_) {
            std::wstring hint = wide(row.hint);
            TTTOOLINFOW info{};
            info.cbSize = sizeof info;
            // The tool is named by its window handle, and the tooltip subclasses that window to
            // see the mouse itself, so no messages need relaying.
            info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            info.hwnd = parent;
            info.uId = reinterpret_cast<UINT_PTR>(w);
            info.lpszText = hint.data();
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        }
    }

    layout();

    // Designed ticks and selection.
    SendMessageW(control(u"CHK1"), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK is sent directly, past setChecked and clicked, and so runs no handler.
    SendMessageW(control(u"CHK2"), BM_SETCHECK, BST_CHECKED, 0);
    // Any start format other than 1 or 2 selects RB3.
    const std::u16string_view start = tool_.texts.startFormat == 1 ? u"RB1" : tool_.texts.startFormat == 2 ? u"RB2" : u"RB3";
    for (std::size_t i = 0; i < design_.size(); ++i)
        if (design_[i].name == start)
            selectFormat(i);

    // Tab order is the order of the windows among their siblings: the form's own controls and
    // panels in the order of their first stop, the panels' buttons as made.
    HWND previous = HWND_TOP;
    // Windows already put in order. With stops A, two buttons of one panel, then B, the order
    // becomes A, the panel, B: the panel is placed at its first stop and skipped at the second.
    std::vector<HWND> placed;
    for (const std::u16string_view name : kTabOrder) {
        HWND w = control(name);
        if (GetParent(w) != hwnd_)
            w = GetParent(w);
        if (std::find(placed.begin(), placed.end(), w) != placed.end())
            continue;
        // Each window goes directly behind the previous one; the first goes to the top.
        SetWindowPos(w, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        placed.push_back(w);
        previous = w;
    }
}

// Runs once from build and again on WM_DPICHANGED. It reads dpi_, which must be up to date before
// the call.
void MainWindow::layout()
{
    // Fonts come from the set, so a density seen before costs nothing new, and those of the old
    // density remain valid while the controls change over one by one.
    const auto font = [&](const FontDesign& design) {
        return fonts_.get({design.face, px(design.px), design.bold, design.fixedPitch});
    };
    HFONT formFont = font({kPGothicFace, kFormFontPx});
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(formFont), FALSE);
    if (tooltip_)
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font({kPGothicFace, 12})), FALSE);
    // Counts speed buttons only: if they stand in rows 2 and 5, they take looks 0 and 1.
    std::size_t look = 0;
    for (std::size_t i = 0; i < design_.size(); ++i) {
        const ControlDesign& row = design_[i];
        // The border shifts only the form's own children; those of a panel are placed relative to
        // the panel, which has already moved.
        const int margin = row.parent == DesignParent::Form ? kBorderWidth : 0;
        // The sibling order must stay as it is, since build made it the tab order.
        SetWindowPos(controls_[i], nullptr, px(row.place.left + margin), px(row.place.top + margin),
                     px(row.place.width), px(row.place.height), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(controls_[i], WM_SETFONT,
                     reinterpret_cast<WPARAM>(row.font.face.empty() ? formFont : font(row.font)), TRUE);
        if (row.kind == ControlKind::SpeedButton && look < looks_.size()) {
            // The button reads the look through its pointer and cannot notice the change, hence
            // the InvalidateRect.
            looks_[look++]->dpi = static_cast<int>(dpi_);
            InvalidateRect(controls_[i], nullptr, TRUE);
        }
    }
    // The client area has the border on both sides; the system then adds caption and frame for
    // this density.
    RECT frame{0, 0, px(tool_.texts.clientWidth + 2 * kBorderWidth), px(kClientHeight + 2 * kBorderWidth)};
    AdjustWindowRectExForDpi(&frame, kStyle, FALSE, 0, dpi_);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Null for an unknown name, and for a row whose window is not made yet.
HWND MainWindow::control(std::u16string_view name) const
{
    for (std::size_t i = 0; i < design_.size(); ++i)
        if (design_[i].name == name)
            return controls_[i];
    return nullptr;
}

HWND MainWindow::controlOf(Control c) const
{
    return control(nameOf(c));
}

HWND MainWindow::boxOf(Box b) const
{
    return control(b == Box::CHK1 ? u"CHK1" : u"CHK2");
}

// The control itself holds the text; no copy is kept that could fall behind what the user types.
std::u16string MainWindow::text(Control c) const
{
    return windowText(controlOf(c));
}

// Telling edit boxes from labels rests on the order of Control: edit boxes up to and including
// DispIkei1, labels after it.
void MainWindow::setText(Control c, std::u16string_view t)
{
    HWND w = controlOf(c);
    setWindowText(w, t);
    // A text the program writes is read from its beginning.
    if (c <= Control::DispIkei1) { // the edit boxes
        // Setting the selection does not scroll an edit box; the second message brings the caret
        // into view.
        SendMessageW(w, EM_SETSEL, 0, 0);
        SendMessageW(w, EM_SCROLLCARET, 0, 0);
    }
}

bool MainWindow::checked(Box b) const
{
    return SendMessageW(boxOf(b), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::setChecked(Box b, bool on)
{
    // No change, no handler. This also ends the chain when a handler sets a box to the state it
    // already has.
    if (checked(b) == on)
        return;
    SendMessageW(boxOf(b), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    // While the depth is above zero, runHandler stores an error instead of showing or throwing it,
    // so the decrement below is reached. With nested changes the error climbs one level at a time:
    // the inner setChecked rethrows into the outer handler, runHandler stores it again, and the
    // outermost caller gets it once.
    ++boxChangeDepth_;
    runHandler(b == Box::CHK1 ? Command::CHK1 : Command::CHK2);
    --boxChangeDepth_;
    // An error of the handler this change ran comes out here, to the code that changed the box.
    if (nestedError_)
        std::rethrow_exception(std::exchange(nestedError_, nullptr));
}

// Format 1 is also the answer when no button is checked.
int MainWindow::selectedFormat() const
{
    if (SendMessageW(control(u"RB3"), BM_GETCHECK, 0, 0) == BST_CHECKED)
        return 3;
    if (SendMessageW(control(u"RB2"), BM_GETCHECK, 0, 0) == BST_CHECKED)
        return 2;
    return 1;
}

// Selects one radio button; only the selected one is a tab stop.
void MainWindow::selectFormat(std::size_t index)
{
    // index is a row of the design, not a format number. All radio buttons form one group,
    // whatever their parent.
    for (std::size_t i = 0; i < design_.size(); ++i) {
        if (design_[i].kind != ControlKind::RadioButton)
            continue;
        HWND w = controls_[i];
        SendMessageW(w, BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED, 0);
        const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
        SetWindowLongPtrW(w, GWL_STYLE, i == index ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP)));
    }
}

// index is the row in design_ and controls_ alike, already checked by handle().
void MainWindow::clicked(std::size_t index)
{
    const ControlDesign& row = design_[index];
    HWND w = controls_[index];
    switch (row.kind) {
    case ControlKind::SpeedButton: runHandler(row.onClick); break;
    // A click toggles the box, and the box runs its handler on every change.
    case ControlKind::CheckBox:
        // The tick changes before the handler runs, so the presenter reads the new state through
        // checked(). Unlike setChecked this does not raise the depth, so an error of the handler
        // is shown in the box.
        SendMessageW(w, BM_SETCHECK, SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED,
                     0);
        runHandler(row.onClick);
        break;
    // A radio button runs its handler only when it becomes the selected one.
    case ControlKind::RadioButton:
        if (SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED)
            break;
        // Selected first, so that selectedFormat() already gives the new format to the handler.
        selectFormat(index);
        runHandler(row.onClick);
        break;
    default: break;
    }
}

void MainWindow::runHandler(Command command)
{
    // Inside a change made by setChecked: the error belongs to the code that changed the box, so
    // it is stored for that call to rethrow.
    if (boxChangeDepth_ > 0) {
        try {
            run(command);
        } catch (...) {
            // The first error is kept; a later one does not replace it.
            if (!nestedError_)
                nestedError_ = std::current_exception();
        }
        return;
    }
    // Only the message leaves the catch block; the error box, which waits for the user, opens
    // after the exception is done with.
    std::u16string message;
    try {
        run(command);
        return;
    } catch (...) {
        message = errorMessage(std::current_exception());
    }
    errors_.showError(tool_.texts.applicationTitle, errorBoxText(message));
}

void MainWindow::run(Command command)
{
    // Handed over as a function, so the clipboard is opened only if the presenter calls it, and a
    // ClipboardError passes through the presenter to runHandler.
    const auto readClipboard = [this] { return clipboard_.text(); };
    switch (command) {
    case Command::None: return;
    case Command::Import:
        if (tool_.texts.edition == Edition::Nordaq)
            presenter_.BtnGSIClick(readClipboard);
        else
            presenter_.BtnKashmirClick(readClipboard);
        return;
    case Command::BtnKeyIn: presenter_.BtnKeyInClick(); return;
    case Command::BtnClr: presenter_.BtnClrClick(); return;
    // Showing a shown window does nothing, and does not raise it either.
    case Command::BtnHelp:
        // Without a help window the button does nothing.
        if (help_ && !IsWindowVisible(help_))
            ShowWindow(help_, SW_SHOW);
        return;
    // The same path as the close box, so onClose runs either way.
    case Command::BtnQuit: SendMessageW(hwnd_, WM_CLOSE, 0, 0); return;
    case Command::CHK1: presenter_.CHK1Click(); return;
    case Command::CHK2: presenter_.CHK2Click(); return;
    case Command::RB1: presenter_.RBClick(1); return;
    case Command::RB2: presenter_.RBClick(2); return;
    case Command::RB3: presenter_.RBClick(3); return;
    // What is left is passed to copiedText, which builds its text from this form; with no result
    // the clipboard keeps its content.
    default: break;
    }
    if (const std::optional<std::u16string> t = copiedText(command, *this))
        clipboard_.setText(*t);
}

LRESULT CALLBACK MainWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The `this` that build gave to CreateWindowExW arrives here and is stored for every later
    // message.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // hwnd_ is still null until CreateWindowExW returns, so messages sent during creation,
    // WM_NCCREATE among them, get the default treatment; so do those after the destructor has
    // cleared the pointer.
    if (self && self->hwnd_ == hwnd)
        return self->handle(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // A zero lParam would mean a menu or an accelerator, not a control.
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            const int id = LOWORD(wParam) - kFirstControlId;
            // The id alone is not enough: the sending window must be the one made for that row.
            // Clicks from inside a panel pass too, since the panel forwards them with the child's
            // handle.
            if (id >= 0 && static_cast<std::size_t>(id) < controls_.size() &&
                controls_[static_cast<std::size_t>(id)] == reinterpret_cast<HWND>(lParam))
                clicked(static_cast<std::size_t>(id));
        }
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Check and radio buttons ask for their colours with this message as well; those inside a
        // panel reach here through panelProc.
        const auto found = std::find(controls_.begin(), controls_.end(), reinterpret_cast<HWND>(lParam));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // The code labels are opaque white; the other labels and the buttons' captions lie on
        // the window's colour.
        if (found != controls_.end() && design_[static_cast<std::size_t>(found - controls_.begin())].white) {
            SetBkColor(dc, RGB(255, 255, 255));
            // A stock brush here and a system brush below: neither is to be deleted.
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    // Moved to a screen of another density (only a program that declares itself aware of it,
    // Nordaq, is told): the same design at the new scale, where the system suggests.
    case WM_DPICHANGED: {
        // Set before layout, which scales everything by it.
        dpi_ = HIWORD(wParam);
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        // Only the suggested position is used; layout works out the size from the design.
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        layout();
        return 0;
    }
    // The focus comes back to the control that had it, at first EditElv.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // IsChild also accepts controls inside the panels. A focus elsewhere leaves the
            // remembered control as it was.
            if (focus && IsChild(hwnd_, focus))
                lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            // Skipped when the high word says the window is minimised; lastFocus_ is null until a
            // first deactivation has recorded a control.
            SetFocus(lastFocus_ ? lastFocus_ : control(kFirstFocus));
        }
        return 0;
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing. Without an owner window minimising takes the default way.
    case WM_SYSCOMMAND:
        // The task bar's button is the application's window: minimising goes through it.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && GetWindow(hwnd_, GW_OWNER)) {
            ShowWindow(GetWindow(hwnd_, GW_OWNER), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Hidden, not destroyed: returning 0 keeps DefWindowProcW from destroying the window,
        // which stays until the destructor. onClose may be empty.
        ShowWindow(hwnd_, SW_HIDE);
        if (onClose)
            onClose();
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace mesh::ui::win32
