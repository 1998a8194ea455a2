// What the local-server tests share: the test server registered as the LocalServer32 of its class
// in the test registry, a client callback object, and the processes the tests start. The test
// process is the reaper of every server it starts (servers are detached from their clients), so it
// can wait for their exit and kills and reaps whatever is left after each test.
#pragma once
#include "typelib/RpcTest.h"

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "support/Processes.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace rpctest {

using bn::test::exitedWith;
using bn::test::waitForExit;

// The client's object that the server calls back.
class CTestCallback final : public bn::com::ObjectRoot<CTestCallback>, public bn::com::IDispatchImpl<IRpcCallback> {
    BN_INTERFACE_MAP(CTestCallback, IRpcCallback)

public:
    explicit CTestCallback(bool* alive = nullptr) : alive_(alive)
    {
        if (alive_) *alive_ = true;
    }
    HRESULT Ping(LONG depth, LONG* result) override
    {
        ++pings;
        if (onPing) return onPing(depth, result);
        *result = depth;
        return S_OK;
    }
    std::function<HRESULT(LONG, LONG*)> onPing;
    int pings = 0;

private:
    ~CTestCallback()
    {
        if (alive_) *alive_ = false;
    }
    bool* alive_;
};

// The process of a server as it tells it, checked against the one its proxy names.
pid_t serverPid(IRpcServer* server);

class RpcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    // The test server's path, beside the test program.
    static std::string serverProgram();
    static void registerServer(const std::string& program);
    // A new server process for the test class.
    static bn::com::CComPtr<IRpcServer> createServer();
    static bn::com::CComPtr<CTestCallback> makeCallback(bool* alive = nullptr);
};

} // namespace rpctest
