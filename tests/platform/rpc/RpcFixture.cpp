#include "RpcFixture.h"

#include "platform/registry/Key.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rpctest {

namespace {

constexpr auto kExitLimit = std::chrono::seconds(20);

// Children of this process, from /proc: the servers reparented to it included.
std::vector<pid_t> children()
{
    std::vector<pid_t> list;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc) return list;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = pid_t(std::strtol(e->d_name, nullptr, 10));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t paren = text.rfind(')');
        if (paren == std::string::npos) continue;
        std::istringstream rest(text.substr(paren + 1));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == self) list.push_back(pid);
    }
    closedir(proc);
    return list;
}

} // namespace

void RpcTest::SetUpTestSuite()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    registerServer(serverProgram());
}

void RpcTest::TearDown() { killAndReapChildren(); }

std::string RpcTest::serverProgram()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "rpc_test_server").string();
}

void RpcTest::registerServer(const std::string& program)
{
    bn::reg::Key key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, u"Software\\Classes\\CLSID\\" + bn::com::guidToString(CLSID_RpcTestServer) +
                                                u"\\LocalServer32"),
              ERROR_SUCCESS);
    ASSERT_EQ(key.setString(u"", bn::com::utf8ToUtf16(program)), ERROR_SUCCESS);
}

bn::com::CComPtr<IRpcServer> RpcTest::createServer()
{
    bn::com::CComPtr<IRpcServer> server;
    const HRESULT hr = CoCreateInstance(CLSID_RpcTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IRpcServer,
                                        reinterpret_cast<void**>(&server));
    EXPECT_EQ(hr, S_OK);
    return server;
}

bn::com::CComPtr<CTestCallback> RpcTest::makeCallback(bool* alive)
{
    bn::com::CComPtr<CTestCallback> callback;
    EXPECT_EQ(bn::com::createObject(&callback, alive), S_OK);
    return callback;
}

std::optional<int> RpcTest::waitExit(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + kExitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

bool RpcTest::exitedCleanly(const std::optional<int>& status)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

void RpcTest::killAndReapChildren()
{
    for (pid_t pid : children()) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

} // namespace rpctest
