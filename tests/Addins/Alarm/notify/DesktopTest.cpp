// The notifier on an X display of its own (Xvfb) with the test tray: its icon docks once, comes
// back when the tray is restarted, its window shows while no tray is there, and the hot key replays;
// under a window manager (openbox) its window keeps its title bar on the screen and its message boxes
// open above its pop-ups. Skipped where Xvfb, xdotool or, for the second, openbox is missing.
#include "NotifyFixture.h"
#include "support/Processes.h"
#include "support/XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace
{

using bn::test::NotifyTest;
using namespace std::chrono_literals;

using bn::test::onPath;
using bn::test::waitFor;

class OnXvfb : public NotifyTest
{
  protected:
    static void SetUpTestSuite() { bn::test::becomeSubreaper(); }
    void SetUp() override
    {
        NotifyTest::SetUp();
        const std::string why = xvfb.start(dir);
        if (xvfb.missing()) GTEST_SKIP() << why;
        ASSERT_EQ("", why);
        display = xvfb.display();
        countFile = dir + "/icons";
    }
    void TearDown() override
    {
        xvfb.stop();
        bn::test::killAndReapChildren();
        NotifyTest::TearDown();
    }
    pid_t StartTray()
    {
        std::filesystem::remove(countFile);
        const pid_t tray = bn::test::startProcess(bn::test::binDir() + "/../tests/bn_test_trayhost", {countFile});
        EXPECT_TRUE(waitFor([this] { return Icons() >= 0; })) << "the tray does not start";
        return tray;
    }
    int Icons() const
    {
        const std::string text = bn::test::readFile(countFile);
        return text.empty() ? -1 : std::stoi(text);
    }
    std::string Run(const std::vector<std::string>& args) { return xvfb.xdotool(args); }
    std::string ShownWindow(const std::string& name) { return xvfb.shownWindow(name); }
    // The names of the windows the window manager manages, from the bottom of its stack to the top.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        Display* x = XOpenDisplay(display.c_str());
        if (!x) return names;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data) {
            const auto* windows = reinterpret_cast<const Window*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                char* name = nullptr;
                XFetchName(x, windows[i], &name);
                names.emplace_back(name ? name : "");
                if (name) XFree(name);
            }
            XFree(data);
        }
        XCloseDisplay(x);
        return names;
    }
    // Where the window manager's frame of `window` begins on the screen (left, top), from the
    // window's own place and the frame's extents it announces; nothing before it has a frame.
    std::optional<std::pair<int, int>> FrameTopLeft(const std::string& window) const
    {
        Display* x = XOpenDisplay(display.c_str());
        if (!x) return std::nullopt;
        const Window id = std::stoul(window);
        int left = 0, top = 0;
        Window child = None;
        XTranslateCoordinates(x, id, DefaultRootWindow(x), 0, 0, &left, &top, &child);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::pair<int, int>> frame;
        if (XGetWindowProperty(x, id, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data && count == 4) {
            const auto* extents = reinterpret_cast<const long*>(data); // left, right, top, bottom
            if (extents[2] > 0) frame = std::make_pair(left - int(extents[0]), top - int(extents[2]));
        }
        if (data) XFree(data);
        XCloseDisplay(x);
        return frame;
    }
    bool WindowManagerRuns() const
    {
        Display* x = XOpenDisplay(display.c_str());
        if (!x) return false;
        const bool owned = XGetSelectionOwner(x, XInternAtom(x, "WM_S0", False)) != None;
        XCloseDisplay(x);
        return owned;
    }
    static std::u16string Today()
    {
        const std::time_t now = std::time(nullptr);
        const std::tm today = *std::localtime(&now);
        return bn::com::utf8ToUtf16(std::to_string(today.tm_mday) + "/" + std::to_string(today.tm_mon + 1) + "/" +
                                    std::to_string(today.tm_year + 1900));
    }

    bn::test::XvfbServer xvfb;
    std::string display, countFile;
};

TEST_F(OnXvfb, TheIconDocksOnceComesBackWithItsTrayAndTheHotKeyReplays)
{
    CAlarmConfig settings(CAlarmConfig::Form::Notifier);
    settings.Hot_key = 3; // Ctrl+Shift+C
    settings.Show_Alarm_Sec = 0;
    ASSERT_TRUE(settings.WriteSettings());
    List({});

    const pid_t firstTray = StartTray();
    const std::string program = bn::test::binDir() + "/BNNotify";
    const pid_t notifier = bn::test::startProcess(program, {});
    ASSERT_TRUE(waitFor([this] { return Icons() == 1; })) << "no icon in the tray";
    ASSERT_TRUE(waitFor([] { return NotifierLink::post(NotifierLink::Replay); }));

    // A second start says so (its box waits for the user) and adds no icon.
    const pid_t second = bn::test::startProcess(program, {});
    ASSERT_TRUE(waitFor([this] { return !Run({"search", "--name", "^Notify addin for BN 4.0 Pro$"}).empty(); }));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Icons(), 1);
    ::kill(second, SIGKILL);
    bn::test::waitForExit(second);

    // The tray goes: the window shows, as nothing else would lead to it. It comes back: so does
    // the icon.
    EXPECT_TRUE(ShownWindow("Notify addin for BN 4.0 Pro").empty()) << "hidden while the tray is there";
    ::kill(firstTray, SIGTERM);
    bn::test::waitForExit(firstTray);
    EXPECT_TRUE(waitFor([this] { return !ShownWindow("Notify addin for BN 4.0 Pro").empty(); }))
        << "the window stays hidden without a tray";
    StartTray();
    EXPECT_TRUE(waitFor([this] { return Icons() == 1; })) << "the icon did not come back";

    // A map due today, listed behind the notifier's back: the hot key's replay brings it up, at the
    // bottom right of the screen.
    List({Map("hotkey.bnp", Task(1, u"Pressed", Today()))});
    Run({"key", "ctrl+shift+c"});
    std::string popup;
    EXPECT_TRUE(waitFor([&] { return !(popup = Run({"search", "--name", "^hotkey$"})).empty(); })) << "no pop-up";
    if (!popup.empty()) {
        const std::string geometry = Run({"getwindowgeometry", popup.substr(0, popup.find('\n'))});
        EXPECT_NE(geometry.find("Position: 952,805"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("Geometry: 328x95"), std::string::npos) << geometry;
    }
    ::kill(notifier, SIGTERM);
}

TEST_F(OnXvfb, UnderAWindowManagerBoxesOpenAboveThePopupsAndTheTitleBarIsOnTheScreen)
{
    const std::string openbox = onPath("openbox");
    if (openbox.empty()) GTEST_SKIP() << "openbox is needed as the window manager (scripts/bootstrap installs it)";
    bn::test::startProcess(openbox, {"--sm-disable"});
    ASSERT_TRUE(waitFor([this] { return WindowManagerRuns(); })) << "openbox does not start";

    Settings(0, 1);
    // A list without its end tag: the notifier says so while the map's pop-up is up.
    const std::u16string map = Map("due.bnp", Task(1, u"Due today", Today()));
    std::ofstream(AlarmFileList::FilePath()) << "<File xmlns=\"Parameters\"><File FilePath=\"" << bn::com::utf16ToUtf8(map)
                                             << "\"/>";
    const pid_t tray = StartTray();
    const pid_t notifier = bn::test::startProcess(bn::test::binDir() + "/BNNotify", {});
    const std::string caption = "Notify addin for BN 4.0 Pro";
    std::string box;
    ASSERT_TRUE(waitFor([&] { return !ShownWindow("due").empty() && !(box = ShownWindow(caption)).empty(); }))
        << "no pop-up and message";
    std::vector<std::string> stack;
    EXPECT_TRUE(waitFor([&] {
        stack = Stack();
        const auto popup = std::find(stack.begin(), stack.end(), "due");
        const auto message = std::find(stack.begin(), stack.end(), caption);
        return popup != stack.end() && message != stack.end() && message > popup;
    })) << "the message box is not above the pop-up";

    // Closed, and the tray gone: the window shows with its title bar on the screen.
    Run({"windowactivate", "--sync", box, "key", "Return"});
    ASSERT_TRUE(waitFor([&] { return ShownWindow(caption).empty(); })) << "the message box does not close";
    ::kill(tray, SIGTERM);
    bn::test::waitForExit(tray);
    std::string window;
    ASSERT_TRUE(waitFor([&] { return !(window = ShownWindow(caption)).empty(); })) << "the window does not show";
    // The window manager's frame, title bar and all, begins on the screen.
    std::optional<std::pair<int, int>> frame;
    ASSERT_TRUE(waitFor([&] { return (frame = FrameTopLeft(window)).has_value(); })) << "the window has no frame";
    EXPECT_GE(frame->first, 0);
    EXPECT_GE(frame->second, 0) << "the title bar is above the screen";
    ::kill(notifier, SIGTERM);
}

} // namespace
