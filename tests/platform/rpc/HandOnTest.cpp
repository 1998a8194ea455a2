// A proxy handed on to a third process: the receiver calls the object's own process, whatever the
// process that handed it on is doing (here the test, which serves nothing while it sleeps); the
// object keeps one identity however it travels; its process lives while the receiver holds it and
// its death fails the receiver's calls instead of holding them.
#include "RpcFixture.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

using bn::com::CComPtr;

namespace rpctest {
namespace {

using HandOnTest = RpcTest;

// What the holder's call to its held server gave, once it ran (the holder runs it from its loop).
std::pair<LONG, HRESULT> heldAnswer(IRpcServer* holder)
{
    LONG pid = 0, result = S_FALSE;
    for (int i = 0; i < 100 && result == S_FALSE; ++i) {
        EXPECT_EQ(S_OK, holder->HeldServerAnswer(&pid, &result));
        if (result == S_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {pid, HRESULT(result)};
}

size_t openDescriptors(pid_t pid)
{
    size_t count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

TEST_F(HandOnTest, TheReceiverCallsTheOwnerWhileTheGiverServesNothing)
{
    CComPtr<IRpcServer> owner = createServer(), holder = createServer();
    ASSERT_TRUE(owner && holder);
    const pid_t ownerPid = serverPid(owner);
    ASSERT_EQ(S_OK, holder->HoldServer(owner));
    ASSERT_EQ(S_OK, holder->AskHeldServerLater());
    // The holder calls from its event loop now, while this process sleeps: a call passed through
    // here would wait until the next call below, and that call would be served inside it. (A
    // second is ample for the call made directly, also on a busy machine.)
    std::this_thread::sleep_for(std::chrono::seconds(1));
    LONG pid = 0, result = S_FALSE;
    ASSERT_EQ(S_OK, holder->HeldServerAnswer(&pid, &result));
    EXPECT_EQ(S_OK, HRESULT(result));
    EXPECT_EQ(ownerPid, pid_t(pid));
}

TEST_F(HandOnTest, AnObjectKeepsOneIdentityAndOneChannelHoweverItTravels)
{
    CComPtr<IRpcServer> owner = createServer(), holder = createServer();
    ASSERT_TRUE(owner && holder);
    const pid_t holderPid = serverPid(holder);
    VARIANT_BOOL same = VARIANT_FALSE;
    ASSERT_EQ(S_OK, holder->SameObject(owner, owner, &same));
    EXPECT_EQ(VARIANT_TRUE, same) << "handed on twice in one call";
    ASSERT_EQ(S_OK, holder->HoldServer(owner));
    const size_t descriptors = openDescriptors(holderPid);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(S_OK, holder->SameObject(owner, owner, &same));
        ASSERT_EQ(S_OK, holder->HoldServer(owner));
    }
    EXPECT_EQ(descriptors, openDescriptors(holderPid)) << "one channel between the two, made once";

    // Back from the holder, it is this process's own proxy again, and calls through it work.
    CComPtr<IRpcEcho> echo;
    ASSERT_EQ(S_OK, holder->QueryInterface(IID_IRpcEcho, reinterpret_cast<void**>(&echo)));
    CComPtr<IUnknown> back;
    ASSERT_EQ(S_OK, echo->EchoUnknown(owner, &back));
    EXPECT_TRUE(owner.IsEqualObject(back));
    CComPtr<IRpcServer> backServer;
    ASSERT_EQ(S_OK, back->QueryInterface(IID_IRpcServer, reinterpret_cast<void**>(&backServer)));
    EXPECT_EQ(serverPid(owner), serverPid(backServer));
}

// The channel between the owner and the receiver stays while the process that made it could hand
// on more over it; once that process has left and the receiver let go, it closes.
TEST_F(HandOnTest, AChannelClosesOnceItsMakerLeftAndItIsIdle)
{
    CComPtr<IRpcServer> owner = createServer(), holder = createServer();
    ASSERT_TRUE(owner && holder);
    const pid_t ownerPid = serverPid(owner);
    const size_t before = openDescriptors(ownerPid);
    ASSERT_EQ(S_OK, holder->HoldServer(owner));
    ASSERT_EQ(S_OK, holder->HoldServer(nullptr));
    EXPECT_EQ(before + 1, openDescriptors(ownerPid)) << "kept while this process may use it again";
    ASSERT_EQ(S_OK, owner->HoldServer(holder)); // the holder lives on, held by the owner
    const size_t held = openDescriptors(ownerPid);
    holder = nullptr; // this process's channel to the holder closes
    bool closed = false;
    for (int i = 0; i < 250 && !closed; ++i) {
        closed = openDescriptors(ownerPid) == held - 1;
        if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(closed) << "the idle channel made by this process stayed open";
    ASSERT_EQ(S_OK, owner->HoldServer(nullptr));
}

TEST_F(HandOnTest, TheOwnerLivesWhileTheReceiverHoldsItAndItsDeathFailsTheReceiversCalls)
{
    CComPtr<IRpcServer> owner = createServer(), holder = createServer();
    ASSERT_TRUE(owner && holder);
    const pid_t ownerPid = serverPid(owner);
    ASSERT_EQ(S_OK, holder->HoldServer(owner));
    owner = nullptr; // only the holder holds it now
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(0, ::kill(ownerPid, 0)) << "the owner ended while the holder held its object";
    ASSERT_EQ(S_OK, holder->AskHeldServerLater());
    EXPECT_EQ(S_OK, heldAnswer(holder).second);

    ASSERT_EQ(S_OK, holder->HoldServer(nullptr));
    EXPECT_TRUE(waitForExit(ownerPid)) << "the owner stayed after the holder let go";

    // An owner that dies: the holder's call fails at once.
    CComPtr<IRpcServer> second = createServer();
    const pid_t secondPid = serverPid(second);
    ASSERT_EQ(S_OK, holder->HoldServer(second));
    ASSERT_EQ(0, ::kill(secondPid, SIGKILL));
    ASSERT_TRUE(waitForExit(secondPid));
    ASSERT_EQ(S_OK, holder->AskHeldServerLater());
    EXPECT_EQ(RPC_E_SERVER_UNAVAILABLE, heldAnswer(holder).second);
}

} // namespace
} // namespace rpctest
