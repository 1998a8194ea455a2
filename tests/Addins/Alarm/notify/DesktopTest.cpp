// The notifier on an X display of its own (Xvfb) with the test tray: its icon docks once, comes
// back when the tray is restarted, and the hot key replays. Skipped where Xvfb or xdotool is missing.
#include "NotifyFixture.h"
#include "support/Processes.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <thread>

namespace
{

using bn::test::NotifyTest;
using namespace std::chrono_literals;

std::string OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s)
{
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return done();
}

class OnXvfb : public NotifyTest
{
  protected:
    static void SetUpTestSuite() { bn::test::becomeSubreaper(); }
    void SetUp() override
    {
        NotifyTest::SetUp();
        xvfb = OnPath("Xvfb");
        xdotool = OnPath("xdotool");
        if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/bootstrap installs them)";
        for (int n = 150; n < 200 && display.empty(); ++n)
            if (!std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) display = ":" + std::to_string(n);
        ASSERT_FALSE(display.empty());
        server = bn::test::startProcess(xvfb, {display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
        ASSERT_GT(server, 0);
        displayEnv.emplace("DISPLAY", display.c_str());
        // Ready once it answers, not when its socket appears.
        ASSERT_TRUE(WaitFor([this] { return !Run({"getdisplaygeometry"}).empty(); })) << "Xvfb does not start";
        platformEnv.emplace("QT_QPA_PLATFORM", nullptr);
        countFile = dir + "/icons";
    }
    void TearDown() override
    {
        platformEnv.reset();
        displayEnv.reset();
        // Asked to end, the X server removes its lock file.
        if (server > 0) {
            ::kill(server, SIGTERM);
            bn::test::waitOrKill(server, 5s);
        }
        bn::test::killAndReapChildren();
        NotifyTest::TearDown();
    }
    pid_t StartTray()
    {
        std::filesystem::remove(countFile);
        const pid_t tray = bn::test::startProcess(bn::test::binDir() + "/../tests/bn_test_trayhost", {countFile});
        EXPECT_TRUE(WaitFor([this] { return Icons() >= 0; })) << "the tray does not start";
        return tray;
    }
    int Icons() const
    {
        const std::string text = bn::test::readFile(countFile);
        return text.empty() ? -1 : std::stoi(text);
    }
    std::string Run(const std::vector<std::string>& args)
    {
        return bn::test::runProcess(xdotool, args, 10s).out;
    }

    std::string xvfb, xdotool, display, countFile;
    pid_t server = -1;
    std::optional<bn::test::EnvOverride> displayEnv, platformEnv;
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
    ASSERT_TRUE(WaitFor([this] { return Icons() == 1; })) << "no icon in the tray";
    ASSERT_TRUE(WaitFor([] { return NotifierLink::post(NotifierLink::Replay); }));

    // A second start says so (its box waits for the user) and adds no icon.
    const pid_t second = bn::test::startProcess(program, {});
    ASSERT_TRUE(WaitFor([this] { return !Run({"search", "--name", "^Notify addin for BN 4.0 Pro$"}).empty(); }));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Icons(), 1);
    ::kill(second, SIGKILL);
    bn::test::waitForExit(second);

    // The tray goes and comes back: so does the icon.
    ::kill(firstTray, SIGTERM);
    bn::test::waitForExit(firstTray);
    StartTray();
    EXPECT_TRUE(WaitFor([this] { return Icons() == 1; })) << "the icon did not come back";

    // A map due today, listed behind the notifier's back: the hot key's replay brings it up, at the
    // bottom right of the screen.
    const std::time_t now = std::time(nullptr);
    const std::tm today = *std::localtime(&now);
    const std::u16string due = bn::com::utf8ToUtf16(std::to_string(today.tm_mday) + "/" + std::to_string(today.tm_mon + 1) +
                                                     "/" + std::to_string(today.tm_year + 1900));
    List({Map("hotkey.bnp", Task(1, u"Pressed", due))});
    Run({"key", "ctrl+shift+c"});
    std::string popup;
    EXPECT_TRUE(WaitFor([&] { return !(popup = Run({"search", "--name", "^hotkey$"})).empty(); })) << "no pop-up";
    if (!popup.empty()) {
        const std::string geometry = Run({"getwindowgeometry", popup.substr(0, popup.find('\n'))});
        EXPECT_NE(geometry.find("Position: 952,805"), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("Geometry: 328x95"), std::string::npos) << geometry;
    }
    ::kill(notifier, SIGTERM);
}

} // namespace
