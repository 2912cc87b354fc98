// The start-up of either tool: the application title, the main window, the hidden help window.
#pragma once

#include "edition_texts.h"
#include "tform1.h"
#include "tform2.h"

namespace mesh::ui {

class Clipboard;
class ErrorReporter;

// The user's decimal separator: the first UTF-16 unit of the system locale's decimal point.
char16_t systemDecimalSeparator();

// Both windows of a tool in their start-up order: Form1 first (it runs FormCreate), then Form2,
// hidden, which Form1's help button shows.
class ToolWindows {
public:
    ToolWindows(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
                char16_t decimalSeparator);
    TForm1& form1() { return form1_; }
    TForm2& form2() { return form2_; }

private:
    TForm1 form1_;
    TForm2 form2_;
};

// The whole life of a tool: application object, title, fonts, both windows, the event loop
// until the main window closes. Returns the program's exit code.
int runTool(int argc, char** argv, const EditionTexts& edition);

} // namespace mesh::ui
