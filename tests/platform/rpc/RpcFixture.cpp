/*
 * Sets up the fixture the local-server tests share. Before the suite, the test process becomes a
 * subreaper and registers the test server program as its class's LocalServer32. After each test,
 * any children left over are killed and reaped. createServer starts one new server process through
 * CoCreateInstance, and serverPid checks that a server's own process id matches the one its proxy
 * names.
 */
#include "RpcFixture.h"

#include "platform/registry/Key.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/rpc/LocalServer.h"

#include <filesystem>

namespace rpctest {

pid_t serverPid(IRpcServer* server)
{
    LONG pid = 0;
    EXPECT_EQ(server->ProcessId(&pid), S_OK);
    // The pid the server reports from its own getpid must equal the one the RPC layer records for
    // the proxy.
    EXPECT_EQ(pid_t(pid), bn::com::rpc::serverProcessId(server));
    return pid_t(pid);
}

void RpcTest::SetUpTestSuite()
{
    bn::test::becomeSubreaper();
    registerServer(serverProgram());
}

void RpcTest::TearDown() { bn::test::killAndReapChildren(); }

std::string RpcTest::serverProgram()
{
    // /proc/self/exe resolves to the running test binary, so the server program is looked for in
    // that binary's folder.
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

} // namespace rpctest
