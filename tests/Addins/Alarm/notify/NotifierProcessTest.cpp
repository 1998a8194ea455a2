// The notifier as a process: a start without a display, and a start after one that was killed.
#include "NotifyFixture.h"
#include "support/Processes.h"

#include <csignal>
#include <thread>

namespace
{

using bn::test::NotifyTest;

std::string Program()
{
    return bn::test::binDir() + "/BNNotify";
}

// Polls up to 100 times at 100 ms intervals, about ten seconds, for a running notifier to accept a
// replay post.
bool Answers()
{
    for (int i = 0; i < 100; ++i) {
        if (NotifierLink::post(NotifierLink::Replay)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST_F(NotifyTest, WithoutADisplayTheNotifierSaysSoAndEndsWithOne)
{
    // With no Qt platform chosen and neither an X nor a Wayland display set, the notifier has no
    // display. Each EnvOverride puts its variable back when the test ends.
    bn::test::EnvOverride platform("QT_QPA_PLATFORM", nullptr), display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    const bn::test::ProcessRun run = bn::test::runProcess(Program(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("BNNotify: there is no display"), std::string::npos) << run.err;
}

TEST_F(NotifyTest, AfterAKilledNotifierTheNextOneGetsTheLockAndTheSocket)
{
    const pid_t first = bn::test::startProcess(Program(), {});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(Answers()) << "the notifier does not listen";
    ::kill(first, SIGKILL);
    ASSERT_TRUE(bn::test::waitForExit(first));
    EXPECT_TRUE(std::filesystem::exists(NotifierLink::SocketPath())) << "the socket file is left behind";
    EXPECT_FALSE(NotifierLink::post(NotifierLink::Replay));

    // The second start must take over despite the stale socket file left by the first.
    const pid_t second = bn::test::startProcess(Program(), {});
    ASSERT_GT(second, 0);
    EXPECT_TRUE(Answers()) << "the next notifier does not listen";
    ::kill(second, SIGTERM);
    EXPECT_TRUE(bn::test::waitOrKill(second, std::chrono::seconds(10)));
}

} // namespace
