// Start-up: everything a tool does before and around its event loop.
#include "ui/tool_start.h"

#include "ui/pictures.h"
#include "ui/qt_text.h"
#include "core/text.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#if MESH_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace mesh::ui {

char16_t systemDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? u'.' : point.front().unicode();
}

bool installQtJapanese(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The platform Qt is asked for: "-platform NAME" among the arguments, else QT_QPA_PLATFORM. Only
// the first of a ';'-separated list counts, without its ':' options. Empty: Qt's default.
std::string requestedPlatform(int argc, const char* const* argv)
{
    std::string name;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            name = argv[i + 1];
    }
    if (name.empty())
        name = environment("QT_QPA_PLATFORM");
    return name.substr(0, name.find_first_of(";:"));
}

} // namespace

std::string missingDisplayMessage(std::string_view program, int argc, const char* const* argv)
{
#if MESH_HAVE_XCB
    const std::string platform = requestedPlatform(argc, argv);
    // Qt's default is X11 unless a Wayland session is there to be used instead.
    const bool x11 = platform == "xcb" || (platform.empty() && environment("WAYLAND_DISPLAY").empty());
    if (!x11)
        return {};
    const std::string display = environment("DISPLAY");
    std::string ja, en;
    if (display.empty()) {
        ja = "DISPLAY が設定されていません";
        en = "DISPLAY is not set";
    } else {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool opened = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (opened)
            return {};
        ja = "ディスプレイ " + display + " を開けません";
        en = "cannot open the display " + display;
    }
    const std::string name(program);
    return name + ": 画面を表示できません。グラフィック表示の環境が必要です (" + ja + ")。\n" + name +
           ": cannot show a window: a graphical display is needed (" + en + ").\n";
#else
    (void)program;
    (void)argc;
    (void)argv;
    return {};
#endif
}

ToolWindows::ToolWindows(const EditionTexts& edition, Clipboard& clipboard, ErrorReporter& errors,
                         char16_t decimalSeparator)
    : edition_(edition), form1_(edition, clipboard, errors, decimalSeparator)
{
    form1_.setHelpWindow([this]() -> QWidget& { return form2(); });
}

HelpWindow& ToolWindows::form2()
{
    if (!form2_)
        form2_ = std::make_unique<HelpWindow>(edition_);
    return *form2_;
}

ToolSession::ToolSession(int& argc, char** argv, const EditionTexts& edition) : app_(argc, argv)
{
    installQtJapanese(app_);
    // The program name names the window class; the application title is kept for the error box
    // only, because an application display name would be appended to every window title.
    QCoreApplication::setApplicationName(toQString(edition.programName));
    // The tool's own icon for every window that has none of its own: the help window and the
    // error box. The main window carries the islands.
    QApplication::setWindowIcon(pictureIcon(toQString(edition.programIcon)));
    // The windows' first fonts need the configuration; waiting here keeps Qt from reading it a
    // second time beside the reader.
    fontConfig_.wait();

    windows_.emplace(edition, clipboard_, errors_, systemDecimalSeparator());
    errors_.setParent(&windows_->form1());
}

int ToolSession::exec()
{
    windows_->form1().show();
    return QApplication::exec();
}

int runTool(int argc, char** argv, const EditionTexts& edition)
{
    const std::string noDisplay = missingDisplayMessage(mesh::toUtf8(edition.programName), argc, argv);
    if (!noDisplay.empty()) {
        std::fputs(noDisplay.c_str(), stderr);
        return 1;
    }
    ToolSession session(argc, argv, edition);
    return session.exec();
}

} // namespace mesh::ui
