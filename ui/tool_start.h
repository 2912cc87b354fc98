// The start-up of either tool: the application title, the main window, the hidden help window.
#pragma once

#include "ui/clipboard.h"
#include "ui/edition_texts.h"
#include "ui/error_box.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/help_window.h"

#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QCoreApplication;

namespace mesh::ui {

class Clipboard;
class ErrorReporter;

// The user's decimal separator: the first UTF-16 unit of the system locale's decimal point.
char16_t systemDecimalSeparator();

// Installs Qt's own Japanese texts (the edit boxes' context menu, dialog buttons) whatever the
// user's locale: the interface is Japanese throughout. False when they are not installed; those
// texts then stay in Qt's English.
bool installQtJapanese(QCoreApplication& app);

// What a tool says when it cannot start for want of a graphical display: one Japanese and one
// English line, each ending in a line feed, prefixed with `program`. Empty when the platform Qt
// is asked for is not X11 (offscreen, Wayland, Windows), or when the X11 display opens. Qt's own
// failure there is an abort with a core dump, so this runs before the application object.
// `args` are the program's arguments, to find "-platform NAME".
std::string missingDisplayMessage(std::string_view program, int argc, const char* const* argv);

// Both windows of a tool: Form1, which runs FormCreate, and Form2, hidden, which Form1's help
// button shows. Form2 is made when it is first asked for, the first click of the help button at
// the latest: nothing of it shows before, and laying out the help text is no part of start-up.
class ToolWindows {
public:
    ToolWindows(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
                char16_t decimalSeparator);
    MainWindow& form1() { return form1_; }
    HelpWindow& form2();

private:
    const EditionTexts& edition_;
    MainWindow form1_;
    std::unique_ptr<HelpWindow> form2_;
};

// A tool from its application object up to its event loop: the application object, Qt's
// Japanese texts, the application name and icon, then the windows with the system clipboard
// and the real error box. Nothing is shown until exec. `argc` must
// outlive the session (Qt keeps a reference to it).
class ToolSession {
public:
    ToolSession(int& argc, char** argv, const EditionTexts& edition);
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    ToolWindows& windows() { return *windows_; }
    // Shows the main window and runs the event loop until it closes; the program's exit code.
    int exec();

private:
    FontConfigReader fontConfig_; // begins before the application object, to run beside it
    QApplication app_;
    SystemClipboard clipboard_;
    MessageBoxReporter errors_;
    std::optional<ToolWindows> windows_;
};

// The whole life of a tool: application object, title, fonts, both windows, the event loop
// until the main window closes. Returns the program's exit code: 1 without a display, with
// missingDisplayMessage on stderr. It returns rather than exiting, so that the application
// object is destroyed: on X11 that hands the copied text to a clipboard manager.
int runTool(int argc, char** argv, const EditionTexts& edition);

} // namespace mesh::ui
