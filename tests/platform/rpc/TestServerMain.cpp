// A local server for the tests: serves CLSID_RpcTestServer to the client that started it. With
// BN_RPC_TEST_SERVER=hang in its environment it never answers, for the start-up timeout; with
// BN_RPC_TEST_SERVER=warn it first writes a warning to its standard error.
#include "ServerObjects.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

class CClientCallback final : public bn::com::ObjectRoot<CClientCallback>, public bn::com::IDispatchImpl<IRpcCallback> {
    BN_INTERFACE_MAP(CClientCallback, IRpcCallback)

public:
    HRESULT Ping(LONG depth, LONG* result) override
    {
        *result = depth;
        return S_OK;
    }

private:
    ~CClientCallback() = default;
};

// The client role, for the test that kills a client: creates a server, holds a child of it, hands
// it an object of this process, writes the server's pid to standard output and waits to be killed.
int runClient()
{
    bn::com::CComPtr<IRpcServer> server;
    if (FAILED(CoCreateInstance(CLSID_RpcTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IRpcServer,
                                reinterpret_cast<void**>(&server))))
        return 1;
    bn::com::CComPtr<IRpcChild> child;
    bn::com::CComPtr<CClientCallback> callback;
    LONG pid = 0;
    if (FAILED(server->Child(&child)) || FAILED(bn::com::createObject(&callback)) ||
        FAILED(server->HoldCallback(callback)) || FAILED(server->ProcessId(&pid)))
        return 1;
    const pid_t id = pid;
    if (::write(1, &id, sizeof id) != ssize_t(sizeof id)) return 1;
    for (;;) pause();
}

} // namespace

int main(int argc, char** argv)
{
    bool embedding = false, client = false;
    for (int i = 1; i < argc; ++i) {
        embedding = embedding || std::string_view(argv[i]) == "-Embedding";
        client = client || std::string_view(argv[i]) == "--client";
    }
    if (client) return runClient();
    if (!embedding) return 2;
    if (const char* mode = std::getenv("BN_RPC_TEST_SERVER"); mode && std::string_view(mode) == "hang")
        for (;;) pause();
    if (const char* mode = std::getenv("BN_RPC_TEST_SERVER"); mode && std::string_view(mode) == "warn")
        std::fprintf(stderr, "rpc test server: a warning of process %d\n", int(getpid()));

    QCoreApplication app(argc, argv);
    bn::com::rpc::QtEventLoop loop;
    if (const char* fd = std::getenv("BN_COM_CHANNEL_FD"))
        std::from_chars(fd, fd + std::strlen(fd), rpctest::g_channelFd);

    bn::com::CComPtr<IClassFactory> factory;
    if (FAILED(bn::com::getClassObject<rpctest::CRpcServer>(IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return 3;
    DWORD cookie = 0;
    if (FAILED(CoRegisterClassObject(CLSID_RpcTestServer, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie)))
        return 1; // started without a channel: end at once
    const int rc = QCoreApplication::exec();
    CoRevokeClassObject(cookie);
    return rc;
}
