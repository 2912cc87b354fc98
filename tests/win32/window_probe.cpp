// Looks at a running tool's native windows from outside, as a user would see them, under wine on
// an X display (or on Windows):
//
//   window_probe screens nordaq|velmor TOOL.exe OUTDIR
//     starts the tool; checks every control at its designed place, the 2-pixel margin and the
//     controls drawn just inside it (a pixel check of the screen), the caption and the
//     application title on the window that the task bar shows; that the designed fonts have a
//     glyph for every character of every designed text; saves the main window and, after
//     BtnHelp, the help window as OUTDIR/<tool>-main.png and OUTDIR/<tool>-help.png.
//   window_probe errors nordaq|velmor TOOL.exe OUTDIR
//     starts the tool and makes handlers fail (the clipboard held open by this program; in
//     Velmor too few fields): each shows the platform's message box with an error sign, one OK
//     button, the application title as caption and the error's text, and the tool goes on; the
//     import's box is saved as OUTDIR/<tool>-error.png.
//
// Exit status 0 when everything holds, 1 with a line per fault otherwise.
#include "apps/nordaq/win32_tool.h"
#include "apps/velmor/win32_tool.h"
#include "core/text.h"
#include "tests/win32/png_file.h"
#include "ui/window_design.h"
#include "ui/win32/clipboard.h"
#include "ui/win32/controls.h"
#include "ui/win32/help_window.h"
#include "ui/win32/main_window.h"
#include "ui/win32/win32_text.h"

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace mesh;
using namespace mesh::ui;
using namespace mesh::ui::win32;
using namespace std::chrono_literals;

// Shared by all checks and never reset: a group of checks compares it before and after to decide
// on its ok line, and at the end it gives the exit status.
int faults = 0;

// Records a fault without stopping the run. The flush gets the line out even if a later step hangs
// or the program is killed.
void fault(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    std::fflush(stdout);
    ++faults;
}

void note(const std::string& what)
{
    std::printf("ok: %s\n", what.c_str());
    std::fflush(stdout);
}

std::string utf8(std::u16string_view t)
{
    return toUtf8(t);
}

// Polls until found or the bound; nothing relies on a fixed pause.
template <class F>
auto waitFor(F find, std::chrono::seconds bound = 60s) -> decltype(find())
{
    // The search runs at least once, and once more after the last sleep, before the bound ends it.
    // What it returns must convert to bool, and its empty value (a null window, false) means not
    // found. The steady clock is not moved by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (true) {
        if (auto found = find())
            return found;
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(50ms);
    }
}

// Owns the two handles of the started process and ends a tool that is still running, so an early
// return leaves no process behind. Pass it by reference: a copy would close the same handles
// twice.
struct Tool {
    PROCESS_INFORMATION process{};
    ~Tool()
    {
        if (process.hProcess) {
            // A zero timeout only asks for the state; WAIT_TIMEOUT means that the process still
            // runs.
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 3);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
};

bool start(Tool& tool, const std::wstring& exe)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line, so it needs a buffer of its own. The quotes
    // keep a path with spaces together as the first argument.
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &tool.process)) {
        fault("cannot start the tool");
        return false;
    }
    return true;
}

// A visible top-level window of that class in that process.
HWND windowOf(const Tool& tool, const wchar_t* windowClass, bool visible = true)
{
    // Carries the query and the result through the LPARAM, because a lambda passed as a Windows
    // callback cannot capture. With visible false, hidden windows match as well.
    struct Search {
        DWORD pid;
        const wchar_t* windowClass;
        bool visible;
        HWND found;
    } search{tool.process.dwProcessId, windowClass, visible, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            if (pid == s.pid && std::wstring_view(name) == s.windowClass && (!s.visible || IsWindowVisible(w))) {
                s.found = w;
                // FALSE stops the enumeration at the first match; without one, found stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Starts the tool and waits for its main window; none (and a fault) when it does not come.
HWND startTool(Tool& tool, const std::wstring& exe)
{
    if (!start(tool, exe))
        return nullptr;
    // When this gives null the fault is already recorded, so callers only need to return.
    HWND form = waitFor([&] { return windowOf(tool, kMainWindowClass); });
    if (!form)
        fault("no main window within 60 s");
    return form;
}

const ToolData& toolNamed(const std::string& name)
{
    // Each name other than "velmor" selects the nordaq data.
    return name == "velmor" ? velmor::win32Tool() : nordaq::win32Tool();
}

// What the screen shows of a window's client area, as 0xRRGGBB pixels.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const
    {
        // Rows lie one after another from the top: with width 300, pixel (5, 2) is at index 605.
        // The position is not checked, so callers must stay within width and height.
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // Compares the size and each pixel, which is how settled() tells that drawing has ended.
    bool operator==(const Shot&) const = default;
};

// Copies from the screen, not from the window's own drawing, so whatever covers the window is in
// the picture too. The window has to be on the screen and uncovered for the pixel checks to mean
// anything.
Shot capture(HWND w)
{
    RECT client;
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    Shot shot;
    shot.width = client.right;
    shot.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    // A negative height makes the bitmap top-down, so its first row is the top one, as Shot::at
    // expects.
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch its drawing; without the flush the bits could be read before the copy has
    // reached them.
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    shot.pixels.assign(p, p + static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    // The top byte of a 32-bit pixel is unused and may hold anything. It is cleared so that
    // comparisons with colours and between shots see only RGB.
    for (auto& px : shot.pixels)
        px &= 0xFFFFFF;
    // The bitmap has to leave the device context before it can be deleted. The pixels were copied
    // out above, since bits goes away with the bitmap.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

// The shot once the window has finished drawing: two shots in a row agree.
Shot settled(HWND w)
{
    // Gives up after 100 rounds, a little over 10 s, and returns the latest shot even if it still
    // changes. Two equal but empty shots do not count as settled.
    Shot last = capture(w);
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(100ms);
        Shot now = capture(w);
        if (now == last && !now.pixels.empty())
            return now;
        last = std::move(now);
    }
    return last;
}

void save(const Shot& shot, const std::string& path)
{
    // Splits each pixel into the byte order of the PNG rows: 0x112233 becomes 11, 22, 33.
    std::vector<unsigned char> rgb;
    rgb.reserve(shot.pixels.size() * 3);
    for (const std::uint32_t px : shot.pixels) {
        rgb.push_back(static_cast<unsigned char>(px >> 16));
        rgb.push_back(static_cast<unsigned char>(px >> 8));
        rgb.push_back(static_cast<unsigned char>(px));
    }
    if (!test::writePng(path, shot.width, shot.height, rgb))
        fault("cannot write " + path);
    else
        note("saved " + path);
}

// The colours in a rectangle of the shot.
std::set<std::uint32_t> coloursIn(const Shot& shot, int x, int y, int w, int h)
{
    // The far edges are exclusive: x = 2 with w = 3 covers columns 2 to 4. The rectangle must lie
    // inside the shot, and one without area gives an empty set.
    std::set<std::uint32_t> colours;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            colours.insert(shot.at(i, j));
    return colours;
}

// Passes only when the rectangle has exactly one colour and it is face. A rectangle without area
// has 0 colours and counts as a fault, so callers must leave such ones out.
void expectPlain(const Shot& shot, std::uint32_t face, const std::string& what, int x, int y, int w, int h)
{
    const auto colours = coloursIn(shot, x, y, w, h);
    if (colours.size() != 1 || *colours.begin() != face)
        fault(what + " is not plain window colour (" + std::to_string(colours.size()) + " colours)");
}

// Not the exact opposite of expectPlain: one pixel of another colour is enough to pass, so it
// shows that something reaches into the rectangle but not what.
void expectDrawn(const Shot& shot, std::uint32_t face, const std::string& what, int x, int y, int w, int h)
{
    const auto colours = coloursIn(shot, x, y, w, h);
    if (colours.size() == 1 && *colours.begin() == face)
        fault(what + " shows nothing but the window colour");
}

// Every character of the text has a glyph in the font (control characters, which no control
// draws as glyphs, aside).
void expectGlyphs(HDC dc, FontSet& fonts, const FontDesign& font, std::u16string_view text, const std::string& what)
{
    std::wstring characters;
    for (char16_t c : text)
        if (c >= 0x20)
            characters += static_cast<wchar_t>(c);
    if (characters.empty())
        return;
    // Glyph indexes are looked up in the font selected into dc, so the designed one goes in first;
    // the old one is put back before either fault can be reported.
    HGDIOBJ old = SelectObject(dc, fonts.get(font));
    std::vector<WORD> glyphs(characters.size());
    const DWORD got = GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()), glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS);
    wchar_t face[LF_FACESIZE] = {};
    // GDI replaces a font that is not installed by another one. The face asked for here is the one
    // really in use, so the fault names the font that lacks the glyph.
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    if (got == GDI_ERROR) {
        fault(what + ": no glyph indexes");
        return;
    }
    std::u16string missing;
    // 0xFFFF is the mark requested by the flag above. Glyphs and characters run in parallel, so
    // the index leads back to the character.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] == 0xFFFF)
            missing += static_cast<char16_t>(characters[i]);
    if (!missing.empty())
        fault(what + ": the font " + utf8(u16(face)) + " has no glyph for \"" + utf8(missing) + "\"");
}

std::vector<std::u16string_view> lines(std::u16string_view text)
{
    std::vector<std::u16string_view> out;
    std::size_t at = 0;
    // The comparison includes the end, so "a\n" gives "a" and an empty line, and an empty text
    // gives one empty line. The results are views: the text must outlive them.
    while (at <= text.size()) {
        // Without a further line break find returns npos, which min cuts down to the end of the
        // text.
        const std::size_t end = std::min(text.find(u'\n', at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The order of the checks matters: focus and pixels are looked at before BtnHelp opens a second
// window that could take the focus or cover the first, and BtnQuit comes last. A fault does not
// stop the run; only a missing main window does.
int screens(const std::string& name, const std::wstring& exe, const std::string& outdir)
{
    const ToolData& data = toolNamed(name);
    const EditionTexts& ed = data.texts;
    Tool tool;
    HWND form = startTool(tool, exe);
    if (!form)
        return 1;

    // The design: every control where it was designed, at 96 dpi.
    const std::vector<ControlDesign> design = mainWindowDesign(ed);
    RECT client;
    GetClientRect(form, &client);
    const int width = ed.clientWidth + 2 * kBorderWidth;
    const int height = kClientHeight + 2 * kBorderWidth;
    if (client.right != width || client.bottom != height)
        fault("the client area is " + std::to_string(client.right) + " x " + std::to_string(client.bottom) +
              ", not " + std::to_string(width) + " x " + std::to_string(height));
    int placed = 0;
    for (std::size_t i = 0; i < design.size(); ++i) {
        const ControlDesign& row = design[i];
        HWND parent = form;
        // Places on the form are designed without the border, so it is added here; places on a
        // panel count from the panel itself and need no shift.
        int dx = kBorderWidth, dy = kBorderWidth;
        if (row.parent != DesignParent::Form) {
            const std::u16string_view panel = row.parent == DesignParent::Panel1 ? u"Panel1" : u"Panel2";
            // A control's id is kFirstControlId plus its index in the design, so the panel's index
            // has to be found by name before its window can be looked up.
            for (std::size_t k = 0; k < design.size(); ++k)
                if (design[k].name == panel)
                    parent = GetDlgItem(form, kFirstControlId + static_cast<int>(k));
            dx = dy = 0;
        }
        HWND w = GetDlgItem(parent, kFirstControlId + static_cast<int>(i));
        if (!w) {
            fault(utf8(row.name) + " is missing");
            continue;
        }
        RECT r;
        GetWindowRect(w, &r);
        // GetWindowRect answers in screen coordinates. The rectangle is converted as two points to
        // the parent's client area, where the designed places are given.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        if (r.left != row.place.left + dx || r.top != row.place.top + dy || r.right - r.left != row.place.width ||
            r.bottom - r.top != row.place.height)
            fault(utf8(row.name) + " is at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
        else
            ++placed;
    }
    note(std::to_string(placed) + " of " + std::to_string(design.size()) + " controls at their designed places");

    // The focus starts in EditElv and the tab key takes it round the designed order, of the radio
    // buttons only to the selected one; the hints are the tooltips of their controls.
    const auto nameOf = [&](HWND w) -> std::u16string {
        // The reverse of the id rule: index = id - kFirstControlId. A window whose id lies outside
        // the design gets "?", which matches no designed name.
        const int id = GetDlgCtrlID(w) - kFirstControlId;
        return id >= 0 && static_cast<std::size_t>(id) < design.size() ? std::u16string(design[static_cast<std::size_t>(id)].name)
                                                                       : u"?";
    };
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    // The focus of another program's thread cannot be read with GetFocus, so the window's thread
    // is asked. A focus outside the form counts as not there yet, and the wait goes on.
    HWND focus = waitFor([&] {
        return GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &gui) && IsChild(form, gui.hwndFocus)
                   ? gui.hwndFocus
                   : HWND{};
    }, 10s);
    if (!focus || nameOf(focus) != kFirstFocus)
        fault("the focus starts in " + (focus ? utf8(nameOf(focus)) : std::string("no control")));
    std::vector<std::u16string> expectedOrder;
    // Of the RB stops only the one that startFormat selects is kept: 1 keeps RB1, 2 keeps RB2 and
    // any other value RB3. Other stops stay in their order.
    for (const std::u16string_view stop : kTabOrder)
        if (!stop.starts_with(u"RB") || stop == (ed.startFormat == 1 ? u"RB1" : ed.startFormat == 2 ? u"RB2" : u"RB3"))
            expectedOrder.emplace_back(stop);
    std::vector<std::u16string> order;
    HWND stop = focus;
    // Goes one step further than there are stops, to see the round close: for stops A, B, C it
    // should collect A, B, C, A. The bound also ends a walk that circles without coming back to
    // its start.
    for (std::size_t i = 0; stop && i <= expectedOrder.size(); ++i) {
        order.push_back(nameOf(stop));
        stop = GetNextDlgTabItem(form, stop, FALSE);
    }
    // The first stop is repeated at the end to match that extra step.
    expectedOrder.push_back(expectedOrder.front());
    if (order != expectedOrder) {
        std::string shown;
        for (const auto& n : order)
            shown += utf8(n) + " ";
        fault("the tab key goes " + shown);
    } else {
        note("the focus starts in EditElv and the tab key goes round the designed order");
    }
    std::size_t hints = 0;
    for (const ControlDesign& row : design)
        hints += row.hint.empty() ? 0 : 1;
    // A tooltip window stays hidden until the pointer rests on a control, so visibility is not
    // asked for here. The count message carries no pointer and therefore works across processes.
    HWND tips = waitFor([&] { return windowOf(tool, TOOLTIPS_CLASSW, false); }, 10s);
    const LRESULT tools = tips ? SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0) : 0;
    if (static_cast<std::size_t>(tools) != hints)
        fault("the tooltips know " + std::to_string(tools) + " controls, not the " + std::to_string(hints) +
              " with hints");
    else
        note(std::to_string(hints) + " controls show their hints as tooltips");

    // The pixels: a plain margin of the window's colour inside the frame, the controls just
    // inside it.
    const Shot shot = settled(form);
    // Saved before the pixel checks, so that there is a picture to look at when one of them fails.
    save(shot, outdir + "/" + name + "-main.png");
    // The corner pixel lies in the margin and serves as the window colour that the checks below
    // compare with.
    const std::uint32_t face = shot.at(0, 0);
    const int b = kBorderWidth;
    const int before = faults;
    expectPlain(shot, face, "the left margin", 0, 0, b, height);
    expectPlain(shot, face, "the right margin", width - b, 0, b, height);
    expectPlain(shot, face, "the top margin", 0, 0, width, b);
    expectPlain(shot, face, "the bottom margin", 0, height - b, width, b);
    // The strip starts at 191 in the design and ends at 331, so it is 140 pixels high; the border
    // is added to its top only, not to its height.
    const int rowsTop = b + 191, rowsHeight = 311 + 20 - 191;
    expectPlain(shot, face, "the client area left of the copy buttons", b, rowsTop, 2, rowsHeight);
    // The two columns before this one must be plain and this one must not, which together fix the
    // edge to the exact pixel.
    expectDrawn(shot, face, "the copy buttons' left edge", b + 2, rowsTop, 1, rowsHeight);
    expectPlain(shot, face, "the client area above the top row", b, b, ed.clientWidth, 2);
    expectDrawn(shot, face, "the top row's upper edge", b + 4, b + 2, 100, 1);
    // right is the first column beyond the edge, so right - 1 must show something and the columns
    // from right on must be plain. With a client width of 300, rest would be 6.
    const int right = b + 294, rest = ed.clientWidth - 294;
    expectDrawn(shot, face, "Btn1tab's right edge", right - 1, b + 134, 1, ed.summaryRowHeight);
    // Without columns to the right the rectangle would be empty, and expectPlain would report that
    // as a fault.
    if (rest > 0)
        expectPlain(shot, face, "the client area right of Btn1tab", right, b + 134, rest, ed.summaryRowHeight);
    expectDrawn(shot, face, "the LLEG buttons' right edge", right - 1, rowsTop, 1, rowsHeight);
    if (rest > 0)
        expectPlain(shot, face, "the client area right of the LLEG buttons", right, rowsTop, rest, rowsHeight);
    // The code labels are opaque white, empty at start.
    expectPlain(shot, 0xFFFFFF, "LabelStd", b + 128, b + 263, 120, 20);
    if (faults == before)
        note("a plain margin of 2 pixels surrounds the client area and the controls sit just inside it");

    // Names: the caption on the window, the application title on the window of the task bar.
    if (windowText(form) != ed.windowCaption)
        fault("the caption is \"" + utf8(windowText(form)) + "\"");
    // An owned window has no task bar button unless it carries WS_EX_APPWINDOW. The title
    // therefore has to be on the owner, and that style on the form is a fault.
    HWND owner = GetWindow(form, GW_OWNER);
    if (!owner || windowText(owner) != ed.applicationTitle)
        fault("the main window's owner, whose button the task bar shows, is not titled \"" +
              utf8(ed.applicationTitle) + "\"");
    else if ((GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0)
        fault("the main window has a task bar button of its own");
    else
        note("caption \"" + utf8(ed.windowCaption) + "\", task bar title \"" + utf8(ed.applicationTitle) + "\"");

    // Glyphs: every designed text in its designed font.
    HDC dc = GetDC(nullptr);
    FontSet fonts;
    const int glyphFaultsBefore = faults;
    const FontDesign formFont{kPGothicFace, kFormFontPx};
    for (const ControlDesign& row : design) {
        // A row without a face of its own is checked in the form's font; hints are checked in the
        // 12-pixel font whatever the row's font is.
        const FontDesign font = row.font.face.empty() ? formFont : row.font;
        expectGlyphs(dc, fonts, font, row.text, utf8(row.name) + "'s text");
        expectGlyphs(dc, fonts, {kPGothicFace, 12}, row.hint, utf8(row.name) + "'s hint");
    }
    // Kept in a variable because lines() returns views into it.
    const std::u16string helpLines = fromUtf8(data.helpText);
    for (const std::u16string_view line : lines(helpLines))
        expectGlyphs(dc, fonts, {kPGothicFace, ed.helpTextFontPx}, line, "the help text");
    ReleaseDC(nullptr, dc);
    if (faults == glyphFaultsBefore)
        note("the designed fonts have every character of the window's texts, hints and help text");

    // The help window, after BtnHelp.
    for (std::size_t i = 0; i < design.size(); ++i)
        if (design[i].name == u"BtnHelp")
            PostMessageW(GetDlgItem(form, kFirstControlId + static_cast<int>(i)), BM_CLICK, 0, 0);
    // The click is only posted, so the window appears some time later and has to be waited for.
    HWND help = waitFor([&] { return windowOf(tool, kHelpWindowClass); });
    if (!help) {
        fault("BtnHelp showed no help window within 60 s");
    } else {
        RECT helpClient;
        GetClientRect(help, &helpClient);
        if (helpClient.right != ed.helpClientWidth || helpClient.bottom != ed.helpClientHeight)
            fault("the help window's client area is " + std::to_string(helpClient.right) + " x " +
                  std::to_string(helpClient.bottom));
        // Takes the first child window for the memo; the checks of place and text below rest on
        // that.
        HWND memo = GetWindow(help, GW_CHILD);
        RECT memoRect{};
        if (memo) {
            GetWindowRect(memo, &memoRect);
            MapWindowPoints(nullptr, help, reinterpret_cast<POINT*>(&memoRect), 2);
        }
        if (!memo || memoRect.left != 0 || memoRect.top != 0 || memoRect.right != helpClient.right ||
            memoRect.bottom != helpClient.bottom)
            fault("Memo2 does not fill the help window");
        if (windowText(help) != ed.helpCaption)
            fault("the help window's caption is \"" + utf8(windowText(help)) + "\"");
        // An edit box of another program tells its text only when asked by message.
        std::u16string shown;
        if (memo) {
            const LRESULT length = SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0);
            // One unit more than the length, for the terminating zero: WM_GETTEXT counts it in the
            // buffer size but not in its result, to which the buffer is then cut.
            std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
            const LRESULT got = SendMessageW(memo, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
            buffer.resize(static_cast<std::size_t>(got));
            shown = u16(buffer);
        }
        if (shown != helpText(data)) {
            // Counts the units both texts share from the start, to point at the first difference:
            // "abX" against "abc" gives 2.
            std::size_t same = 0;
            const std::u16string expected = helpText(data);
            while (same < shown.size() && same < expected.size() && shown[same] == expected[same])
                ++same;
            fault("Memo2 does not show the help text: " + std::to_string(shown.size()) + " units, not " +
                  std::to_string(expected.size()) + ", the same for the first " + std::to_string(same));
        }
        else
            note("the help window shows the help text in a memo that fills it");
        save(settled(help), outdir + "/" + name + "-help.png");
    }

    // BtnQuit ends the program.
    for (std::size_t i = 0; i < design.size(); ++i)
        if (design[i].name == u"BtnQuit")
            PostMessageW(GetDlgItem(form, kFirstControlId + static_cast<int>(i)), BM_CLICK, 0, 0);
    // Starts as a failure, so an exit code that cannot be read is not taken for 0. It is asked for
    // only after the process has ended, as a running one reports STILL_ACTIVE.
    DWORD status = 1;
    if (WaitForSingleObject(tool.process.hProcess, 30000) != WAIT_OBJECT_0)
        fault("the tool did not end within 30 s of BtnQuit");
    else if (!GetExitCodeProcess(tool.process.hProcess, &status) || status != 0)
        fault("the tool ended with status " + std::to_string(status));
    else
        note("BtnQuit ended the tool with status 0");
    return faults ? 1 : 0;
}

// ---- error boxes

HWND control(HWND form, const EditionTexts& ed, std::u16string_view name)
{
    // Uses the same rule of index and id as screens(). GetDlgItem looks only at direct children,
    // so a control on a panel gives null, as does an unknown name.
    const std::vector<ControlDesign> design = mainWindowDesign(ed);
    for (std::size_t i = 0; i < design.size(); ++i)
        if (design[i].name == name)
            return GetDlgItem(form, kFirstControlId + static_cast<int>(i));
    return nullptr;
}

// Holds copies of the texts, so it can be examined after the box is gone.
struct BoxSeen {
    std::u16string caption;
    std::u16string text;
    int icons = 0;
    std::vector<std::u16string> buttons;
};

// Reads the message box the tool shows (saving its picture when shotPath is given), then
// presses its OK button.
std::optional<BoxSeen> takeBox(const Tool& tool, const std::string& shotPath)
{
    // #32770 is the window class of Windows dialogs, message boxes among them; the first visible
    // one of the tool is taken.
    HWND box = waitFor([&] { return windowOf(tool, L"#32770"); }, 30s);
    if (!box)
        return std::nullopt;
    // The picture has to be taken before the button is pressed and the box disappears.
    if (!shotPath.empty())
        save(settled(box), shotPath);
    BoxSeen seen;
    seen.caption = windowText(box);
    HWND ok = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[32] = {};
        GetClassNameW(child, name, 32);
        const std::wstring_view kind(name);
        const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
        // Icon and message are both Static controls; the type bits of the style tell them apart,
        // and the text is taken from one that is not empty.
        if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON)
            ++seen.icons;
        else if (kind == L"Static" && !windowText(child).empty())
            seen.text = windowText(child);
        else if (kind == L"Button" && IsWindowVisible(child)) {
            seen.buttons.push_back(windowText(child));
            // With several buttons the last visible one would be pressed; expectBox reports their
            // number as a fault.
            ok = child;
        }
    }
    // A box without a button is closed by message instead, so that it does not block the tool for
    // the following checks.
    if (ok)
        PostMessageW(ok, BM_CLICK, 0, 0);
    else
        PostMessageW(box, WM_CLOSE, 0, 0);
    // The search is turned round: it yields a value once no dialog is left. Without this wait the
    // next takeBox could find the old box again.
    if (!waitFor([&] { return windowOf(tool, L"#32770") ? HWND{} : box; }, 30s))
        fault("the message box did not close");
    return seen;
}

void expectBox(const Tool& tool, const EditionTexts& ed, std::u16string_view expected, const std::string& what,
               const std::string& shotPath = {})
{
    const std::optional<BoxSeen> seen = takeBox(tool, shotPath);
    if (!seen) {
        fault(what + ": no message box within 30 s");
        return;
    }
    // The closing note reads buttons.front(), which is valid only because no new fault means that
    // exactly one button was seen.
    const int before = faults;
    if (seen->caption != ed.applicationTitle)
        fault(what + ": the caption is \"" + utf8(seen->caption) + "\"");
    if (seen->text != expected)
        fault(what + ": the text is \"" + utf8(seen->text) + "\", not \"" + utf8(expected) + "\"");
    if (seen->icons != 1)
        fault(what + ": no error sign");
    if (seen->buttons.size() != 1)
        fault(what + ": " + std::to_string(seen->buttons.size()) + " buttons, not one OK");
    if (faults == before)
        note(what + ": \"" + utf8(seen->text) + "\" under \"" + utf8(seen->caption) + "\", one button (" +
             utf8(seen->buttons.front()) + ")");
}

// A window of this program, to own what it puts on the clipboard.
HWND probeWindow()
{
    // A message-only window is never shown. Windows needs a window as clipboard owner: after
    // opening the clipboard without one and emptying it, setting data fails.
    return CreateWindowExW(0, L"STATIC", L"window_probe", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

int errors(const std::string& name, const std::wstring& exe, const std::string& outdir)
{
    const ToolData& data = toolNamed(name);
    const EditionTexts& ed = data.texts;
    Tool tool;
    HWND form = startTool(tool, exe);
    if (!form)
        return 1;
    HWND own = probeWindow();
    win32::SystemClipboard clipboard(own);

    // The clipboard held open by this program: a copy command and the import fail, and the
    // clipboard keeps its content.
    const std::u16string held = u"クリップボード " + systemErrorText(ERROR_ACCESS_DENIED) + u" を開けません.";
    const std::u16string_view importButton = ed.importButtonName;
    for (const std::u16string_view button : {std::u16string_view(u"SBi"), importButton}) {
        // The known text goes in while the clipboard is still free; reading it back at the end
        // shows whether the failed command emptied it.
        clipboard.setText(u"前の内容");
        // While one window holds the clipboard open, another program cannot open it. It stays held
        // until CloseClipboard below, so nothing in between may leave the loop.
        if (!OpenClipboard(own)) {
            fault("this program cannot open the clipboard");
            continue;
        }
        // Posted, not sent: a sent click would return only after the handler's message box is
        // closed, and it is this program that has to close it.
        PostMessageW(control(form, ed, button), BM_CLICK, 0, 0);
        expectBox(tool, ed, held, utf8(button) + " while another program holds the clipboard",
                  button == importButton ? outdir + "/" + name + "-error.png" : std::string());
        // Released only after the box has been seen, as the tool could otherwise still get the
        // clipboard; it must be free again before its text is read.
        CloseClipboard();
        if (clipboard.text() != u"前の内容")
            fault(utf8(button) + ": the clipboard lost its content");
    }

    if (ed.edition == Edition::Velmor) {
        // The number is the index expected in the message. Five fields have the indexes 0 to 4,
        // and there the message names 5; with three fields or an empty text it names 4.
        for (const auto& [text, index] : {std::pair<std::u16string_view, int>{u"a,b,c", 4},
                                          {u"", 4}, {u"地点,1,2,3,Kashmir", 5}}) {
            clipboard.setText(text);
            PostMessageW(control(form, ed, importButton), BM_CLICK, 0, 0);
            expectBox(tool, ed, u"リストのインデックスが範囲を超えています (" + u16(std::to_wstring(index)) + u")",
                      "BtnKashmir with \"" + utf8(text) + "\"");
        }
    }

    // The tool goes on: a copy command works afterwards.
    clipboard.setText(u"");
    // The clipboard was set to an empty text before, so a TAB found there comes from these clicks.
    // Both are posted to the same thread and are handled in this order.
    PostMessageW(control(form, ed, u"Btn1tab"), BM_CLICK, 0, 0);
    PostMessageW(control(form, ed, u"Copy2nd4"), BM_CLICK, 0, 0);
    // A successful copy shows no box to wait for, so the clipboard itself is polled.
    if (!waitFor([&] { return clipboard.text() == u"\t"; }, 30s))
        fault("after the boxes, Copy2nd4 did not copy a single TAB from the empty window");
    else
        note("after the boxes the tool goes on: Copy2nd4 copies a single TAB from the empty window");
    PostMessageW(form, WM_CLOSE, 0, 0);
    // Waits for the tool to end by itself, since the destructor of Tool would otherwise terminate
    // it.
    if (WaitForSingleObject(tool.process.hProcess, 30000) != WAIT_OBJECT_0)
        fault("the tool did not end within 30 s of closing its window");
    // Done after the last use of the clipboard and in the thread that created the window, as
    // DestroyWindow requires.
    DestroyWindow(own);
    return faults ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string usage = "usage: window_probe screens nordaq|velmor TOOL.exe OUTDIR\n"
                              "       window_probe errors nordaq|velmor TOOL.exe OUTDIR\n";
    // Guards the reading of argv[1] to argv[3]; OUTDIR is covered by the tests for argc == 5
    // below. Status 2 keeps a wrong call apart from found faults, which give 1.
    if (argc < 4) {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    const std::string command = argv[1], name = argv[2];
    const std::string exeUtf8 = argv[3];
    const std::wstring exe(exeUtf8.begin(), exeUtf8.end()); // a path of ASCII characters
    if (command == "screens" && argc == 5)
        return screens(name, exe, argv[4]);
    if (command == "errors" && argc == 5)
        return errors(name, exe, argv[4]);
    // Reached with an unknown command or with a wrong number of arguments.
    std::fputs(usage.c_str(), stderr);
    return 2;
}
