// An X11 client for the end-to-end tests that plays the two parts xdotool and xclip cannot:
// the window manager's close request, and a clipboard owner that vanishes in the middle of a
// transfer.
//
//   x11_peer close WINDOW
//       Sends WM_DELETE_WINDOW to WINDOW (decimal id), as a window manager's close box does.
//       xdotool's windowclose destroys the window behind the toolkit's back instead.
//   x11_peer vanish first|data
//       Takes the CLIPBOARD selection and prints "owner" once it holds it. "first": exits
//       without answering at the first request. "data": answers the request for the list of
//       targets (it offers UTF-8 text), then exits without answering the request for the text
//       itself. Either way the requestor is left waiting for a reply that never comes,
//       and the selection has no owner afterwards. Prints "vanished" just before exiting.
//       Gives up (status 3) when nobody asks within 120 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

int usage()
{
    std::fputs("usage: x11_peer close WINDOW | x11_peer vanish first|data\n", stderr);
    return 2;
}

int closeWindow(Display* dpy, const char* idText)
{
    char* end = nullptr;
    const unsigned long id = std::strtoul(idText, &end, 10);
    if (end == idText || *end != '\0')
        return usage();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(id);
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(dpy, static_cast<Window>(id), False, NoEventMask, &event))
        return 1;
    XSync(dpy, False);
    return 0;
}

// Waits for the next event, at most `seconds`; false on timeout.
bool nextEvent(Display* dpy, XEvent& event, int seconds)
{
    while (!XPending(dpy)) {
        const int fd = ConnectionNumber(dpy);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval limit{seconds, 0};
        if (select(fd + 1, &fds, nullptr, nullptr, &limit) <= 0)
            return false;
    }
    XNextEvent(dpy, &event);
    return true;
}

int vanish(Display* dpy, std::string_view when)
{
    if (when != "first" && when != "data")
        return usage();
    const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    const Atom targets = XInternAtom(dpy, "TARGETS", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Window self = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(dpy, clipboard, self, CurrentTime);
    if (XGetSelectionOwner(dpy, clipboard) != self)
        return 1;
    std::puts("owner");
    std::fflush(stdout);

    XEvent event{};
    while (nextEvent(dpy, event, 120)) {
        if (event.type == SelectionClear)
            return 1;
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (when == "data" && request.target == targets) {
            const Atom offered[] = {targets, utf8};
            XChangeProperty(dpy, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = request.property;
            reply.xselection.time = request.time;
            XSendEvent(dpy, request.requestor, False, NoEventMask, &reply);
            XFlush(dpy);
            continue;
        }
        // The owner goes away with the request unanswered; the server drops the selection.
        std::puts("vanished");
        std::fflush(stdout);
        return 0;
    }
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fputs("x11_peer: cannot open the display\n", stderr);
        return 1;
    }
    const std::string_view command = argv[1];
    int status = 2;
    if (command == "close" && argc == 3)
        status = closeWindow(dpy, argv[2]);
    else if (command == "vanish" && argc == 3)
        status = vanish(dpy, argv[2]);
    else
        status = usage();
    XCloseDisplay(dpy);
    return status;
}
