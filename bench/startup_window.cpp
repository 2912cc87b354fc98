// One start of a window for startup_ratio.sh, stopped at the window's first paint. Built three
// times: as the bare Qt Widgets window (QApplication and one plain QWidget of the main window's
// size), and with STARTUP_EDITION set, as either tool through the same ToolSession that the
// tool's own main runs. It writes the CLOCK_MONOTONIC time of the first paint, in nanoseconds,
// as one line on stdout, then quits through the event loop as a closing window would. With
// STARTUP_SMAPS=FILE it also copies /proc/self/smaps there at that moment, to see which mappings
// (font files, libraries, heap) make up the peak memory.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifdef STARTUP_EDITION
#include STARTUP_EDITION_HEADER
#include "ui/tool_start.h"
#endif

namespace {

// Watches one window for its first paint. The report waits for the event loop's next turn, so
// that the painted contents have been flushed to the display.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget& window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                if (const char* dump = std::getenv("STARTUP_SMAPS")) {
                    // Where the memory is at the first paint, for looking into the figures.
                    if (FILE* in = std::fopen("/proc/self/smaps", "r")) {
                        if (FILE* out = std::fopen(dump, "w")) {
                            char buffer[4096];
                            std::size_t n;
                            while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
                                std::fwrite(buffer, 1, n, out);
                            std::fclose(out);
                        }
                        std::fclose(in);
                    }
                }
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
#ifdef STARTUP_EDITION
    mesh::ui::ToolSession session(argc, argv, STARTUP_EDITION);
    FirstPaint watch(session.windows().form1());
    return session.exec();
#else
    // The main window's outer size by default: 295 × 335 client pixels and a 2-pixel frame.
    const int width = argc > 2 ? std::atoi(argv[1]) : 299;
    const int height = argc > 2 ? std::atoi(argv[2]) : 339;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(width, height);
    FirstPaint watch(window);
    window.show();
    return QApplication::exec();
#endif
}
