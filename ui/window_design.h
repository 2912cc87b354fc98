// The main window's design in standard C++: every control's place, size, text, hint, font, the
// placement of its caption or picture and the command its click gives, and the tab order. Every
// window front end (Qt, Win32) builds its window from this one table, so they cannot drift apart.
#pragma once

#include "ui/edition_texts.h"

#include <array>
#include <string_view>
#include <vector>

namespace mesh::ui {

// The faces the design asks for.
inline constexpr std::u16string_view kPGothicFace = u"ＭＳ Ｐゴシック"; // proportional Japanese gothic
inline constexpr std::u16string_view kGothicFace = u"ＭＳ ゴシック";    // fixed-pitch Japanese gothic
inline constexpr std::u16string_view kArialFace = u"Arial";
inline constexpr std::u16string_view kArialUnicodeFace = u"Arial Unicode MS";

// The font of the windows themselves: Form1's (which every control without its own uses) and
// Form2's, whose memo has its own size per tool (EditionTexts::helpTextFontPx).
inline constexpr int kFormFontPx = 15;
inline constexpr int kHelpFormFontPx = 12;

// Form1: client height (the width is the tool's), its place on the desktop, and the frame's
// margin around the client area: the window is that much larger than its client area on every
// side, and every control of the form sits that much further in.
inline constexpr int kClientHeight = 335;
inline constexpr int kWindowLeft = 444;
inline constexpr int kWindowTop = 158;
inline constexpr int kBorderWidth = 2;

enum class ControlKind { Edit, Label, SpeedButton, CheckBox, RadioButton, Panel };
enum class DesignParent { Form, Panel1, Panel2 };

// A font of the design; an empty face means the window's font.
struct FontDesign {
    std::u16string_view face{};
    int px = 0;
    bool bold = false;
    bool fixedPitch = false;
};

// Labels: where the text sits.
enum class TextAlign {
    TopLeft,
    Centre,     // centred both ways
    LeftMiddle, // at the left, centred up and down
};

// Speed buttons: where the caption, or the picture when there is one, sits.
enum class Placement {
    Centre, // centred both ways
    Bottom, // centred across, margin pixels above the bottom edge
    Left,   // margin pixels from the left edge, centred up and down
};

// The pictures of the design; Import is the tool's own (EditionTexts::importPicture), none when
// that is empty.
enum class Picture { None, KeyIn, Clear, Help, Quit, Import };

// What a click of the control runs: the handler of that name.
enum class Command {
    None,
    Import, // BtnGSIClick or BtnKashmirClick
    BtnKeyIn, BtnClr, BtnHelp, BtnQuit,
    SBi, SBk, SBe, Btn1Csv, Btn1Tab,
    Copy2nd, Copy5bai, Copy2bai, CopyStd, Copy12, Copy14,
    Copy2nd4, Copy5bai4, Copy2bai4, CopyStd4, Copy124, Copy144,
    CHK1, CHK2, RB1, RB2, RB3,
};

struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlDesign {
    std::u16string_view name{};
    ControlKind kind = ControlKind::Label;
    DesignParent parent = DesignParent::Form;
    Place place{}; // client pixels of the parent at 96 dpi, without the form's frame margin
    std::u16string_view text{};
    std::u16string_view hint{}; // empty: no tooltip
    FontDesign font{};
    TextAlign alignment = TextAlign::TopLeft;
    bool white = false; // labels: an opaque white background of their own
    Placement placement = Placement::Centre;
    int margin = 0;
    Picture picture = Picture::None;
    Command onClick = Command::None;
};

// The whole window, top to bottom (the order in which the controls are made).
std::vector<ControlDesign> mainWindowDesign(const EditionTexts& edition);

// Keyboard focus moves with the tab key in this order; of the radio buttons only the selected
// one is a stop. Speed buttons and labels never take the focus.
inline constexpr std::array<std::u16string_view, 10> kTabOrder{
    u"EditElv", u"EditIdo", u"EditKei", u"DispIkei1", u"Edit1", u"CHK1", u"CHK2", u"RB1", u"RB2", u"RB3",
};

// The control that has the focus when the window opens.
inline constexpr std::u16string_view kFirstFocus = u"EditElv";

} // namespace mesh::ui
