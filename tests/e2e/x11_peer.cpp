// An X11 client for the end-to-end tests that plays the parts xdotool and xclip cannot: the
// window manager's close request, a clipboard owner that vanishes in the middle of a transfer,
// and a few looks at the server's state.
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
//   x11_peer owner SELECTION
//       Prints the window that owns the selection (an atom name, e.g. CLIPBOARD_MANAGER) as a
//       decimal id, 0 when it has no owner.
//   x11_peer pixels WINDOW X Y WIDTH HEIGHT
//       Reads that rectangle of the window as it is on the screen. Prints a digest of its pixels
//       on the first line, then each colour found in it once, as #rrggbb, in ascending order.
//   x11_peer names WINDOW
//       Prints the window's WM_CLASS instance and class, then its _NET_WM_ICON_NAME, one a line.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/select.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace {

int usage()
{
    std::fputs("usage: x11_peer close WINDOW | vanish first|data | owner SELECTION |"
               " pixels WINDOW X Y WIDTH HEIGHT | names WINDOW\n",
               stderr);
    return 2;
}

// A decimal number of the command line; false when the text is not one.
bool number(const char* text, unsigned long& value)
{
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return end != text && *end == '\0';
}

int closeWindow(Display* dpy, const char* idText)
{
    unsigned long id = 0;
    if (!number(idText, id))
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

int owner(Display* dpy, const char* selection)
{
    std::printf("%lu\n", static_cast<unsigned long>(XGetSelectionOwner(dpy, XInternAtom(dpy, selection, False))));
    return 0;
}

int pixels(Display* dpy, char** args)
{
    unsigned long id = 0, x = 0, y = 0, width = 0, height = 0;
    if (!number(args[0], id) || !number(args[1], x) || !number(args[2], y) || !number(args[3], width) ||
        !number(args[4], height) || width == 0 || height == 0)
        return usage();
    XImage* image = XGetImage(dpy, static_cast<Window>(id), static_cast<int>(x), static_cast<int>(y),
                              static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fputs("x11_peer: cannot read that part of the window\n", stderr);
        return 1;
    }
    // FNV-1a over the pixels as 24-bit colours, row by row.
    std::uint64_t digest = 14695981039346656037u;
    std::set<unsigned long> colours;
    for (unsigned long row = 0; row < height; ++row)
        for (unsigned long column = 0; column < width; ++column) {
            const unsigned long colour =
                XGetPixel(image, static_cast<int>(column), static_cast<int>(row)) & 0xFFFFFFu;
            colours.insert(colour);
            for (int shift = 0; shift < 24; shift += 8) {
                digest ^= (colour >> shift) & 0xFFu;
                digest *= 1099511628211u;
            }
        }
    XDestroyImage(image);
    std::printf("%016llx\n", static_cast<unsigned long long>(digest));
    for (const unsigned long colour : colours)
        std::printf("#%06lx\n", colour);
    return 0;
}

int names(Display* dpy, const char* idText)
{
    unsigned long id = 0;
    if (!number(idText, id))
        return usage();
    XClassHint hint{};
    if (!XGetClassHint(dpy, static_cast<Window>(id), &hint))
        return 1;
    std::printf("%s\n%s\n", hint.res_name, hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom iconName = XInternAtom(dpy, "_NET_WM_ICON_NAME", False);
    if (XGetWindowProperty(dpy, static_cast<Window>(id), iconName, 0, 4096, False,
                           XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after, &data) != Success)
        return 1;
    std::printf("%.*s\n", static_cast<int>(format == 8 ? count : 0), data ? reinterpret_cast<const char*>(data) : "");
    if (data)
        XFree(data);
    return 0;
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
    else if (command == "owner" && argc == 3)
        status = owner(dpy, argv[2]);
    else if (command == "pixels" && argc == 7)
        status = pixels(dpy, argv + 2);
    else if (command == "names" && argc == 3)
        status = names(dpy, argv[2]);
    else
        status = usage();
    XCloseDisplay(dpy);
    return status;
}
