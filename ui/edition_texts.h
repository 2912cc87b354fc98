// What tells the two tools' windows apart: one constant of this type per tool, in apps/<tool>/.
#pragma once

#include "core/edition.h"

#include <string_view>

namespace mesh::ui {

struct EditionTexts {
    Edition edition;
    std::u16string_view programName;      // executable and window-class name
    std::u16string_view applicationTitle; // task bar and error-box caption, never a window title
    std::u16string_view windowCaption;    // Form1's title
    int clientWidth;                      // Form1's client area is clientWidth × 335

    std::u16string_view importButtonName; // object name of the first top-row button
    std::u16string_view importCaption;    // empty for the picture button
    std::u16string_view importPicture;    // ":/…" picture of that button; empty for the caption button
    std::u16string_view importHint;

    std::u16string_view edit1DesignText;      // shown until the first import or clear
    std::u16string_view labelZahyoDesignText; // the datum label's text at design time
    bool formCreateClearsLabelZahyo;          // the import writes the datum later

    int summaryRowHeight;                 // DispIkei1, Btn1csv and Btn1tab
    std::u16string_view dispIkei1Hint;    // empty: no tooltip
    int summaryButtonFontPx;              // Btn1csv and Btn1tab
    std::u16string_view csvHint;
    std::u16string_view tabHint;

    int startFormat; // the radio button selected at start: 1, 2 or 3

    std::u16string_view programIcon; // ":/…" the tool's own icon: task bar, help window, error box

    std::u16string_view helpCaption; // Form2
    int helpClientWidth;
    int helpClientHeight;
    int helpTextFontPx;              // Memo2; the window itself asks for 12 px
    std::u16string_view helpText;    // ":/…" UTF-8 text resource shown in Memo2
};

} // namespace mesh::ui
