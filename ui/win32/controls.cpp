// The speed button and panel window classes, the pictures as icons and the design's fonts.
#include "ui/win32/controls.h"

#include "ui/win32/win32_text.h"

#include <vector>

namespace mesh::ui::win32 {

namespace {

// One per speed button, made at WM_NCCREATE, deleted at WM_NCDESTROY and reached through the
// window's GWLP_USERDATA. The two flags part when the mouse is held but dragged off the button:
// tracking stays true while pressed turns false, and a release there is no click.
struct ButtonState {
    // Borrowed from the caller of setSpeedButtonLook; while it is null the button paints with a
    // default look.
    const SpeedButtonLook* look = nullptr;
    HFONT font = nullptr;
    bool tracking = false; // the mouse went down on it and is held
    bool pressed = false;  // drawn pushed in: held and inside
};

// Null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it.
ButtonState* stateOf(HWND hwnd)
{
    return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The message has the shape a standard button gives it: the id in the low word, BN_CLICKED in the
// high word, the window in lParam. So MainWindow::handle treats speed buttons and check boxes
// alike. SendMessageW returns only after the parent's handler has run.
void notifyClick(HWND hwnd)
{
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

void paintButton(HWND hwnd, ButtonState& state)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (state.pressed ? DFCS_PUSHED : 0));
    const int shift = state.pressed ? 1 : 0;
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    // A copy, because the scaling below must leave the shared look at its 96 dpi figures; scaling
    // that one in place would enlarge it again at every paint.
    SpeedButtonLook look = state.look ? *state.look : SpeedButtonLook{};
    // A 20 pixel picture at 144 dpi is drawn 30 pixels wide: 20 * 144 / 96.
    look.pictureWidth = MulDiv(look.pictureWidth, look.dpi, 96);
    look.pictureHeight = MulDiv(look.pictureHeight, look.dpi, 96);
    look.margin = MulDiv(look.margin, look.dpi, 96);
    if (look.picture) {
        // Centred both ways to begin with; Bottom then replaces only y and Left only x. A 16 pixel
        // picture in a 30 pixel button starts at 7.
        int x = (width - look.pictureWidth) / 2;
        int y = (height - look.pictureHeight) / 2;
        if (look.placement == Placement::Bottom)
            y = height - look.margin - look.pictureHeight;
        else if (look.placement == Placement::Left)
            x = look.margin;
        DrawIconEx(dc, x + shift, y + shift, look.picture, look.pictureWidth, look.pictureHeight, 0, nullptr,
                   DI_NORMAL);
    } else {
        // The caption is the window text, read afresh at each paint; that is why WM_SETTEXT has to
        // invalidate the button.
        const std::u16string caption = windowText(hwnd);
        const std::wstring text = wide(caption);
        HGDIOBJ old = SelectObject(dc, state.font ? state.font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        RECT box{rc.left + shift, rc.top + shift, rc.right + shift, rc.bottom + shift};
        // The vertical alignments below work only with DT_SINGLELINE; DT_NOPREFIX lets an
        // ampersand show as itself.
        UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
        switch (look.placement) {
        case Placement::Centre: format |= DT_CENTER | DT_VCENTER; break;
        case Placement::Bottom:
            format |= DT_CENTER | DT_BOTTOM;
            box.bottom -= look.margin;
            break;
        case Placement::Left:
            format |= DT_LEFT | DT_VCENTER;
            box.left += look.margin;
            break;
        }
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
        // The font belongs to whoever sent WM_SETFONT, so it must not stay selected in the device
        // context.
        SelectObject(dc, old);
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK speedButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonState* state = stateOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        // Made this early because the later cases use the state without a null test. The break
        // matters too: DefWindowProcW stores the caption and returns the TRUE without which
        // creation is cancelled.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ButtonState));
        break;
    case WM_NCDESTROY:
        delete state;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the sender's wish for an immediate redraw.
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state->font);
    case WM_SETTEXT: {
        // DefWindowProcW stores the new text first, so the repaint finds it.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_PAINT: paintButton(hwnd, *state); return 0;
    // Nonzero says the background is dealt with: paintButton covers the whole client area, and
    // erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    // Never the focus: the button acts on the click alone.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        // With the capture, moves and the release arrive here even when the pointer has left the
        // button.
        SetCapture(hwnd);
        state->tracking = state->pressed = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_MOUSEMOVE:
        if (state->tracking) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            // Under capture the pointer can be left of or above the button: x = -3 arrives as
            // 0xFFFD, and the cast to short makes it -3 again.
            const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const bool inside = PtInRect(&rc, p) != 0;
            if (inside != state->pressed) {
                state->pressed = inside;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->tracking) {
            // Kept before the flags are cleared. ReleaseCapture sends WM_CAPTURECHANGED at once,
            // and with tracking already false that case does nothing. The click is reported last,
            // so the state is not touched after the parent's handler.
            const bool click = state->pressed;
            state->tracking = state->pressed = false;
            ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            if (click)
                notifyClick(hwnd);
        }
        return 0;
    // The capture went to another window in mid-press: the button comes up and no click is
    // reported.
    case WM_CAPTURECHANGED:
        if (state->tracking) {
            state->tracking = state->pressed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    // A click given by a program, as a push button takes it.
    case BM_CLICK: notifyClick(hwnd); return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // What the check and radio buttons inside tell their parent is for the window.
    case WM_COMMAND:
    // The parent's answer goes back as it is, since for the WM_CTLCOLOR messages it is the brush
    // to paint with. Ids and handles pass unchanged, so the main window finds the control as if it
    // were its own child.
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

void registerWindowClass(const wchar_t* name, WNDPROC proc, bool windowColour)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system brush, which nobody has to delete; with null the window must paint its own
    // background.
    windowClass.hbrBackground = windowColour ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

void registerControlClasses()
{
    // The button paints all of itself.
    registerWindowClass(kSpeedButtonClass, speedButtonProc, false);
    registerWindowClass(kPanelClass, panelProc);
}

// The button must be of kSpeedButtonClass, since its user data is taken for a ButtonState. A look
// changed later in place needs an InvalidateRect from the caller, as MainWindow::layout does.
void setSpeedButtonLook(HWND button, const SpeedButtonLook* look)
{
    if (ButtonState* state = stateOf(button)) {
        state->look = look;
        InvalidateRect(button, nullptr, TRUE);
    }
}

HICON makeIcon(const embedded::Picture& picture)
{
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = picture.width;
    header.bV5Height = -picture.height; // rows from the top
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    // The masks match the 0xAARRGGBB layout of Picture::argb, so pixels are copied without
    // conversion.
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour)
        return nullptr;
    // Rows of 32-bit pixels need no padding, so one running index covers the whole picture.
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = picture.argb[i];

    // The mask: set where the picture is transparent; rows padded to 16 bits.
    const std::size_t rowBytes = ((static_cast<std::size_t>(picture.width) + 15) / 16) * 2;
    // A 20 pixel row takes 4 bytes (35 / 16 gives 2 words), a 16 pixel row 2. The leftmost pixel
    // is the highest bit: x = 10 is byte 1, bit 0x20.
    std::vector<unsigned char> mask(rowBytes * static_cast<std::size_t>(picture.height), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if ((picture.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                              static_cast<std::size_t>(x)] >> 24) == 0)
                mask[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x) / 8] |=
                    static_cast<unsigned char>(0x80u >> (x % 8));
    HBITMAP maskBitmap = CreateBitmap(picture.width, picture.height, 1, 1, mask.data());

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = maskBitmap;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they go here whether or not it succeeded.
    DeleteObject(colour);
    DeleteObject(maskBitmap);
    return icon;
}

// Windows still using these fonts must be gone first; MainWindow and HelpWindow destroy theirs in
// their destructor bodies, before their members go.
FontSet::~FontSet()
{
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
}

HFONT FontSet::get(const FontDesign& design)
{
    // The key holds a view of the face name, not a copy, so the characters must outlive the set.
    const auto key = std::make_tuple(design.face, design.px, design.bold, design.fixedPitch);
    if (const auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    // The Japanese faces in their own character set; the others leave it to the system, which
    // then also finds the characters of Japanese text typed or pasted into their boxes.
    const bool japanese = design.face == kPGothicFace || design.face == kGothicFace;
    const std::wstring face = wide(design.face);
    // A negative height asks for the height of the characters; a positive one would mean the whole
    // cell, with its internal leading.
    HFONT font = CreateFontW(-design.px, 0, 0, 0, design.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, (design.fixedPitch ? FIXED_PITCH : DEFAULT_PITCH) | FF_DONTCARE,
                             face.c_str());
    fonts_.emplace(key, font);
    return font;
}

} // namespace mesh::ui::win32
