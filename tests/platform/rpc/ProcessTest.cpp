// Server processes: one per creation, their start and its failures, and their end when the
// client releases them, dies, or the server itself dies.
#include "RpcFixture.h"

#include "platform/com/Guid.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/registry/Key.h"
#include "platform/win/Folders.h"
#include "support/ClientFiles.h"
#include "support/TempEnv.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <string_view>
#include <unistd.h>
#include <vector>

extern char** environ;

using bn::com::CComPtr;

namespace rpctest {
namespace {

using ProcessTest = RpcTest;

TEST_F(ProcessTest, EveryCreationStartsItsOwnProcess)
{
    CComPtr<IRpcServer> first = createServer(), second = createServer();
    ASSERT_TRUE(first && second);
    const pid_t a = serverPid(first), b = serverPid(second);
    EXPECT_NE(a, b);
    EXPECT_NE(a, getpid());
    EXPECT_NE(b, getpid());

    // CoGetClassObject gives a class object whose creations start processes too.
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_RpcTestServer, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    CComPtr<IRpcServer> third;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IRpcServer, reinterpret_cast<void**>(&third)), S_OK);
    const pid_t c = serverPid(third);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST_F(ProcessTest, StartFailures)
{
    const GUID unregistered = {0x3C5E8D1F, 0x4B2A, 0x4F71, {0xA0, 0xC3, 0x6E, 0x1D, 0x2B, 0x7F, 0x9A, 0x01}};
    CComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(unregistered, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);

    struct Case {
        const char* name;
        std::string program;
    } cases[] = {
        {"relative path", "rpc_test_server"},
        {"missing program", serverProgram() + "-missing"},
        {"not a program", "/dev/null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registerServer(c.program);
        EXPECT_EQ(CoCreateInstance(CLSID_RpcTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IRpcServer,
                                   reinterpret_cast<void**>(&object)),
                  CO_E_SERVER_EXEC_FAILURE);
        EXPECT_FALSE(object);
    }
    registerServer(serverProgram());

    // A server that never answers runs into the start-up timeout.
    bn::com::rpc::setServerStartTimeout(std::chrono::milliseconds(300));
    setenv("BN_RPC_TEST_SERVER", "hang", 1);
    EXPECT_EQ(CoCreateInstance(CLSID_RpcTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IRpcServer,
                               reinterpret_cast<void**>(&object)),
              CO_E_SERVER_EXEC_FAILURE);
    unsetenv("BN_RPC_TEST_SERVER");
    bn::com::rpc::setServerStartTimeout(std::chrono::seconds(30));
}

// A server gets its channel and nothing else of its client: not a pipe the client holds, not the
// client's output files. Its warnings go to the servers' log, under a line that names it.
TEST_F(ProcessTest, AServerInheritsItsChannelAndNoOtherDescriptorOfItsClient)
{
    using bn::test::ClientFiles;
    setenv("BN_RPC_TEST_SERVER", "warn", 1);
    ClientFiles client;
    CComPtr<IRpcServer> server = createServer();
    client.restoreStreams();
    unsetenv("BN_RPC_TEST_SERVER");
    ASSERT_TRUE(server);
    const pid_t pid = serverPid(server);

    EXPECT_EQ(client.heldBy(pid), "");
    EXPECT_EQ(ClientFiles::target(pid, 0), "/dev/null");
    EXPECT_EQ(ClientFiles::target(pid, 1), "/dev/null");
    const std::string log = (bn::win::stateFolder() / "brennic" / "LocalServers.log").string();
    EXPECT_EQ(ClientFiles::target(pid, 2), log);
    const std::string warning = "rpc test server: a warning of process " + std::to_string(pid) + "\n";
    const std::string logged = bn::test::readFile(log);
    EXPECT_NE(logged.find(serverProgram() + " -Embedding, process " + std::to_string(pid) + "\n" + warning),
              std::string::npos)
        << logged;
    EXPECT_EQ(client.clientErrors().find(warning), std::string::npos);
    EXPECT_TRUE(client.pipeEndsWhenClosed()) << "the server holds the client's pipe";
    LONG id = 0;
    EXPECT_EQ(server->ProcessId(&id), S_OK); // the channel still serves
}

// A client run by hand in a terminal keeps its servers' warnings in that terminal.
TEST_F(ProcessTest, AServerOfAClientInATerminalWarnsThere)
{
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    const std::string name = ptsname(terminal);
    const int side = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(side, 0);
    const int savedErr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
    dup2(side, STDERR_FILENO);
    CComPtr<IRpcServer> server = createServer();
    dup2(savedErr, STDERR_FILENO);
    close(savedErr);
    close(side);
    ASSERT_TRUE(server);
    EXPECT_EQ(bn::test::ClientFiles::target(serverPid(server), 2), name);
    close(terminal);
}

// Starts the test server with -Embedding and `extra` as its environment's only change (or without
// BN_COM_CHANNEL_FD when it is empty); the environment is built before fork.
pid_t startRaw(const std::string& program, const std::string& extra, const char* arg = "-Embedding")
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 18) != "BN_COM_CHANNEL_FD=") env.emplace_back(*e);
    if (!extra.empty()) env.push_back(extra);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(arg), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

TEST_F(ProcessTest, EmbeddingWithoutAChannelEndsAtOnce)
{
    for (const char* channel : {"", "BN_COM_CHANNEL_FD=0", "BN_COM_CHANNEL_FD=12x", "BN_COM_CHANNEL_FD=999"}) {
        SCOPED_TRACE(channel);
        const auto status = waitForExit(startRaw(serverProgram(), channel));
        ASSERT_TRUE(status);
        EXPECT_TRUE(exitedWith(status, 1)) << *status;
    }
}

TEST_F(ProcessTest, ReleasedServerWithoutWindowExits)
{
    CComPtr<IRpcServer> server = createServer();
    ASSERT_TRUE(server);
    const pid_t pid = serverPid(server);
    CComPtr<IRpcChild> child;
    ASSERT_EQ(server->Child(&child), S_OK);
    server.Release();
    child.Release();
    EXPECT_TRUE(exitedWith(waitForExit(pid), 0));
}

TEST_F(ProcessTest, KilledClientMakesTheServerRunDownAndExit)
{
    // The client is the test server program in its client role: it creates a server, takes a child
    // of it, hands it an object of its own and writes the server's pid to its output.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string program = serverProgram();
    const pid_t client = fork();
    if (client == 0) {
        dup2(out[1], 1);
        execl(program.c_str(), program.c_str(), "--client", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    pollfd reported{out[0], POLLIN, 0};
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(bn::test::kProcessLimit);
    ASSERT_EQ(poll(&reported, 1, int(limit.count())), 1) << "the client did not report its server";
    pid_t server = 0;
    ASSERT_EQ(read(out[0], &server, sizeof server), ssize_t(sizeof server));
    close(out[0]);
    ASSERT_GT(server, 0);
    kill(client, SIGKILL);
    ASSERT_TRUE(waitForExit(client));
    EXPECT_TRUE(exitedWith(waitForExit(server), 0));
}

TEST_F(ProcessTest, KilledServerFailsTheNextCallAndRunsDownItsReferences)
{
    CComPtr<IRpcServer> server = createServer();
    ASSERT_TRUE(server);
    const pid_t pid = serverPid(server);
    bool alive = false;
    {
        CComPtr<CTestCallback> callback = makeCallback(&alive);
        ASSERT_EQ(server->HoldCallback(callback), S_OK);
    }
    EXPECT_TRUE(alive); // the server's reference keeps it
    kill(pid, SIGKILL);
    ASSERT_TRUE(waitForExit(pid));
    LONG id = 0;
    EXPECT_EQ(server->ProcessId(&id), RPC_E_SERVER_UNAVAILABLE);
    EXPECT_EQ(server->ProcessId(&id), RPC_E_SERVER_UNAVAILABLE);
    EXPECT_FALSE(alive);
    CComPtr<IRpcEcho> echo;
    EXPECT_EQ(server->QueryInterface(IID_IRpcEcho, reinterpret_cast<void**>(&echo)), RPC_E_SERVER_UNAVAILABLE);
}

// The peer-gone handlers hear of a server that died, once, with its process id; a server this
// process let go of is no news.
TEST_F(ProcessTest, ADeadServerIsNamedToThePeerGoneHandlersOnce)
{
    std::vector<pid_t> gone;
    const DWORD watch = bn::com::rpc::addPeerGoneHandler([&gone](pid_t peer) { gone.push_back(peer); });
    CComPtr<IRpcServer> released = createServer(), killed = createServer();
    ASSERT_TRUE(released && killed);
    const pid_t releasedPid = serverPid(released), killedPid = serverPid(killed);
    EXPECT_EQ(killedPid, bn::com::rpc::peerProcessId(killed));
    released = nullptr;
    EXPECT_TRUE(exitedWith(waitForExit(releasedPid), 0));
    kill(killedPid, SIGKILL);
    ASSERT_TRUE(waitForExit(killedPid));
    LONG id = 0;
    EXPECT_EQ(killed->ProcessId(&id), RPC_E_SERVER_UNAVAILABLE);
    EXPECT_EQ(killed->ProcessId(&id), RPC_E_SERVER_UNAVAILABLE);
    bn::com::rpc::removePeerGoneHandler(watch);
    EXPECT_EQ(std::vector<pid_t>{killedPid}, gone);
}

TEST_F(ProcessTest, MalformedReplyClosesTheChannel)
{
    CComPtr<IRpcServer> server = createServer();
    ASSERT_TRUE(server);
    const pid_t pid = serverPid(server);
    EXPECT_TRUE(FAILED(server->Corrupt()));
    LONG id = 0;
    EXPECT_EQ(server->ProcessId(&id), RPC_E_SERVER_UNAVAILABLE);
    EXPECT_TRUE(exitedWith(waitForExit(pid), 0)); // the server saw its client go and ran down
}

} // namespace
} // namespace rpctest
