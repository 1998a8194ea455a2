// The server side of a local server: the class objects it registered, the channel it was started
// with, and the disconnection of objects from their clients.
#include "platform/com/rpc/ClassObjects.h"

#include "platform/com/rpc/Channel.h"
#include "platform/com/rpc/Connections.h"
#include "platform/com/rpc/LocalServer.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bn::com::rpc {

namespace {

constexpr const char* kChannelVariable = "BN_COM_CHANNEL_FD";

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IClassFactory* factory; // one reference
    bool used;              // single use: one creation only
};

std::vector<Registration>& registrations()
{
    static std::vector<Registration> list;
    return list;
}
DWORD g_nextCookie = 1;
bool g_channelTaken = false;

// The channel the client passed, or -1. The variable goes either way: programs this one starts
// must not take the channel for theirs.
int takeChannel(pid_t& client)
{
    const char* text = std::getenv(kChannelVariable);
    if (!text) return -1;
    const std::string value(text);
    unsetenv(kChannelVariable);
    int fd = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), fd);
    if (ec != std::errc{} || end != value.data() + value.size() || fd < 0) return -1;
    return Channel::isOwnSocket(fd, &client) ? fd : -1;
}

} // namespace

namespace classobjects {

HRESULT createInstance(REFCLSID clsid, REFIID iid, IUnknown** out)
{
    *out = nullptr;
    for (Registration& r : registrations()) {
        if (r.clsid != clsid || r.used) continue;
        r.used = true;
        IClassFactory* factory = r.factory;
        factory->AddRef(); // revoking it during the creation must not destroy it under the call
        const HRESULT hr = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(out));
        factory->Release();
        return hr;
    }
    return CO_E_SERVER_EXEC_FAILURE;
}

} // namespace classobjects

} // namespace bn::com::rpc

using namespace bn::com::rpc;

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* unk, DWORD clsctx, DWORD flags, DWORD* cookie)
{
    if (!cookie) return E_POINTER;
    *cookie = 0;
    if (!unk || !(clsctx & CLSCTX_LOCAL_SERVER) || flags != REGCLS_SINGLEUSE) return E_INVALIDARG;
    IClassFactory* factory = nullptr;
    if (FAILED(unk->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory)
        return E_NOINTERFACE;
    if (!g_channelTaken) {
        pid_t client = 0;
        const int fd = takeChannel(client);
        if (fd < 0) {
            factory->Release();
            return CO_E_SERVER_EXEC_FAILURE;
        }
        g_channelTaken = true;
        const auto connection = std::make_shared<Connection>(fd, Connection::Role::Server);
        connection->setPeerPid(client);
        connections::add(connection);
    }
    registrations().push_back(Registration{g_nextCookie, clsid, factory, false});
    *cookie = g_nextCookie++;
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    auto& list = registrations();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->cookie != cookie) continue;
        IClassFactory* factory = it->factory;
        list.erase(it);
        factory->Release();
        return S_OK;
    }
    return E_INVALIDARG;
}

bool bn::com::rpc::objectsHeldByPeers()
{
    for (const auto& c : connections::all())
        if (c->isOpen() && c->exportsObjects()) return true;
    return false;
}

HRESULT CoDisconnectObject(IUnknown* unk, DWORD)
{
    if (!unk) return E_INVALIDARG;
    IUnknown* identity = nullptr;
    if (FAILED(unk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
        return E_NOINTERFACE;
    for (const auto& c : connections::all()) c->disconnect(identity);
    identity->Release();
    return S_OK;
}
