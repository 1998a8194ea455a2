// A small system tray for tests under Xvfb: owns the tray selection of screen 0, announces itself
// as desktop panels do, docks the icons that ask (reparenting them into its own window) and
// writes the number of docked icons to the file named on its command line whenever it changes.
//   bn_test_trayhost COUNT_FILE
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace
{

// Value of data.l[1] in a _NET_SYSTEM_TRAY_OPCODE message that asks to dock an icon, as the system
// tray standard defines it.
constexpr long kRequestDock = 0;
constexpr int kIconSize = 24;

// Writes the count to a sibling ".new" file, which the temporary stream closes at the end of its
// statement, then renames it over the target, so a reader sees a whole old or new count.
void WriteCount(const std::string& file, size_t count)
{
    const std::string temporary = file + ".new";
    std::ofstream(temporary) << count << "\n";
    std::rename(temporary.c_str(), file.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bn_test_trayhost COUNT_FILE\n");
        return 2;
    }
    const std::string countFile = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bn_test_trayhost: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const Window host = XCreateSimpleWindow(display, root, 0, 0, 8 * kIconSize, kIconSize, 0, 0, 0x404040);
    // SubstructureNotifyMask delivers DestroyNotify and ReparentNotify for the docked icons, which
    // are children of the host.
    XSelectInput(display, host, SubstructureNotifyMask | StructureNotifyMask);
    const Atom selection = XInternAtom(display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom manager = XInternAtom(display, "MANAGER", False);
    const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
    const Atom visualAtom = XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False);
    // Format 32 properties are passed as arrays of long, hence long rather than int; 0 means
    // horizontal.
    long horizontal = 0;
    XChangeProperty(display, host, orientation, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&horizontal), 1);
    long visual = long(XVisualIDFromVisual(DefaultVisual(display, screen)));
    XChangeProperty(display, host, visualAtom, XA_VISUALID, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&visual), 1);
    XMapWindow(display, host);

    // XSetSelectionOwner reports no failure, so ownership is confirmed by reading the owner back.
    XSetSelectionOwner(display, selection, host, CurrentTime);
    if (XGetSelectionOwner(display, selection) != host) {
        std::fprintf(stderr, "bn_test_trayhost: another tray runs\n");
        return 1;
    }
    // The MANAGER message on the root window tells waiting clients that a tray exists: l[1] names
    // the selection and l[2] the window that owns it.
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = manager;
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = long(selection);
    announce.xclient.data.l[2] = long(host);
    XSendEvent(display, root, False, StructureNotifyMask, &announce);
    XFlush(display);

    std::set<Window> icons;
    WriteCount(countFile, 0);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // The size before the event lets the count file be rewritten only when docking or removal
        // changed it.
        const size_t before = icons.size();
        if (event.type == ClientMessage && event.xclient.message_type == opcode && event.xclient.data.l[1] == kRequestDock) {
            const Window icon = Window(event.xclient.data.l[2]);
            XSelectInput(display, icon, StructureNotifyMask);
            // Icons go left to right in docking order, e.g. the third icon lands at x = 2 * 24 =
            // 48.
            XReparentWindow(display, icon, host, int(icons.size()) * kIconSize, 0);
            XResizeWindow(display, icon, kIconSize, kIconSize);
            XMapRaised(display, icon);
            icons.insert(icon);
        } else if (event.type == DestroyNotify) {
            // DestroyNotify can arrive both from the host's and the icon's own selection; erasing
            // an absent window does nothing.
            icons.erase(event.xdestroywindow.window);
        } else if (event.type == ReparentNotify && event.xreparent.parent != host) {
            icons.erase(event.xreparent.window);
        } else if (event.type == SelectionClear) {
            break;
        }
        if (icons.size() != before) WriteCount(countFile, icons.size());
    }
    XCloseDisplay(display);
    return 0;
}
