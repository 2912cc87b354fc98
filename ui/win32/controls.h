// The window classes of ours that Windows has no control for: the speed button (a flat command
// button that acts on a completed click and never takes the focus, with its caption or picture
// placed as designed) and the panel with a raised bevel that passes its children's notifications
// on. Also the pictures and fonts of the design as GDI objects.
#pragma once

#include "ui/window_design.h"
#include "ui/win32/embedded.h"

#include <windows.h>

#include <map>
#include <tuple>

namespace mesh::ui::win32 {

inline constexpr wchar_t kSpeedButtonClass[] = L"MeshSpeedButton";
inline constexpr wchar_t kPanelClass[] = L"MeshPanel";

// Registers both classes in this module; once per process is enough, and again is harmless.
void registerControlClasses();

// Registers a window class of this module with the arrow cursor and the window colour (or no
// background); registering it again is harmless.
void registerWindowClass(const wchar_t* name, WNDPROC proc, bool windowColour = true);

// How a speed button shows itself; the button keeps a pointer to it, so it must outlive it.
struct SpeedButtonLook {
    HICON picture = nullptr; // none: the caption shows
    int pictureWidth = 0;    // at 96 dpi, like the margin
    int pictureHeight = 0;
    Placement placement = Placement::Centre;
    int margin = 0;
    int dpi = 96; // the window's screen density: picture and margin grow with it
};
void setSpeedButtonLook(HWND button, const SpeedButtonLook* look);

// A picture at its own size, with its transparency; DestroyIcon it.
HICON makeIcon(const embedded::Picture& picture);

// The fonts of the design, made once each and deleted with the set.
class FontSet {
public:
    FontSet() = default;
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    ~FontSet();
    // A font of the face whose character height is px pixels.
    HFONT get(const FontDesign& font);

private:
    std::map<std::tuple<std::u16string_view, int, bool, bool>, HFONT> fonts_;
};

} // namespace mesh::ui::win32
