// Start-up: everything a tool does before and around its event loop.
#include "tool_start.h"

#include "clipboard.h"
#include "error_box.h"
#include "fonts.h"
#include "qt_text.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

namespace mesh::ui {

char16_t systemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? u'.' : point.front().unicode();
}

ToolWindows::ToolWindows(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
                         char16_t decimalSeparator)
    : form1_(edition, clipboard, errors, decimalSeparator), form2_(edition)
{
    form1_.setHelpWindow(&form2_);
}

int runTool(int argc, char** argv, const EditionTexts& edition)
{
    QApplication app(argc, argv);
    // The program name names the window class; the application title is kept for the error box
    // only, because an application display name would be appended to every window title.
    QCoreApplication::setApplicationName(toQString(edition.programName));
    // The tool's own icon for every window that has none of its own: the help window and the
    // error box. The main window carries the islands.
    QApplication::setWindowIcon(QIcon(toQString(edition.programIcon)));
    registerFontSubstitutes();

    SystemClipboard clipboard;
    MessageBoxReporter errors;
    ToolWindows windows(edition, clipboard, errors, systemDecimalSeparator());
    errors.setParent(&windows.form1());
    windows.form1().show();
    return app.exec();
}

} // namespace mesh::ui
