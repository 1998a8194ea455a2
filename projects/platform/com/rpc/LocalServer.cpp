// The client side of a local server: the activator that CoGetClassObject and CoCreateInstance call
// for CLSCTX_LOCAL_SERVER, and the start of one server process per creation.
#include "platform/com/rpc/LocalServer.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/Object.h"
#include "platform/com/rpc/Connections.h"
#include "platform/com/rpc/ServerProcess.h"
#include "platform/registry/Key.h"
#include "platform/registry/LocalActivation.h"

#include <string>

namespace bn::com::rpc {

namespace {

std::chrono::milliseconds g_startTimeout{30000};

// Starts the class's server for every creation: one process serves one client (single use), so
// the class object itself holds no process.
class LocalClassFactory final : public ObjectRoot<LocalClassFactory, ModuleLock::None>, public IClassFactory {
    BN_INTERFACE_MAP(LocalClassFactory, IClassFactory)

public:
    LocalClassFactory(const CLSID& clsid, std::string program) : clsid_(clsid), program_(std::move(program)) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        return createServerInstance(program_, clsid_, riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; } // there is no server to keep running yet

private:
    ~LocalClassFactory() = default;

    CLSID clsid_;
    std::string program_;
};

// The program registered as the class's LocalServer32: an absolute path, started as it stands.
HRESULT serverProgram(REFCLSID clsid, std::string& program)
{
    reg::Key key;
    const LONG r = key.open(HKEY_CLASSES_ROOT, u"CLSID\\" + guidToString(clsid) + u"\\LocalServer32");
    if (r == ERROR_BADDB) return REGDB_E_READREGDB;
    std::u16string value;
    if (r != ERROR_SUCCESS || key.queryString(u"", value) != ERROR_SUCCESS || value.empty())
        return REGDB_E_CLASSNOTREG;
    program = utf16ToUtf8(value);
    if (program.front() != '/' || program.find('\0') != std::string::npos) return CO_E_SERVER_EXEC_FAILURE;
    return S_OK;
}

HRESULT activate(REFCLSID clsid, DWORD, REFIID riid, void** ppv)
{
    std::string program;
    const HRESULT hr = serverProgram(clsid, program);
    if (FAILED(hr)) return hr;
    return createInstance<LocalClassFactory>(riid, ppv, clsid, std::move(program));
}

// Activation reaches this layer through the hook, installed as soon as libbncom is loaded.
[[maybe_unused]] const bool g_installed = (setLocalServerActivator(&activate), true);

} // namespace

HRESULT createServerInstance(const std::string& program, REFCLSID clsid, REFIID riid, void** ppv)
{
    int fd = -1;
    pid_t pid = 0;
    if (!startServer(program, fd, pid)) return CO_E_SERVER_EXEC_FAILURE;
    auto connection = std::make_shared<Connection>(fd, Connection::Role::Client);
    connection->setPeerPid(pid);
    const HRESULT hr = connection->handshake(clsid, riid, int(g_startTimeout.count()), ppv);
    if (SUCCEEDED(hr) && connection->isOpen()) connections::add(connection);
    return hr;
}

void setServerStartTimeout(std::chrono::milliseconds timeout) { g_startTimeout = timeout; }

namespace {

// The peer of the open channel that imported `unk`'s object, where `take` accepts the channel.
template <class Take> pid_t importingPeer(IUnknown* unk, Take take)
{
    if (!unk) return 0;
    IUnknown* identity = nullptr;
    if (FAILED(unk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity) return 0;
    pid_t pid = 0;
    for (const auto& c : connections::all())
        if (take(*c) && c->imports(identity)) pid = c->peerPid();
    identity->Release();
    return pid;
}

} // namespace

pid_t serverProcessId(IUnknown* unk)
{
    return importingPeer(unk, [](const Connection& c) { return c.role() == Connection::Role::Client; });
}

pid_t peerProcessId(IUnknown* unk)
{
    return importingPeer(unk, [](const Connection&) { return true; });
}

} // namespace bn::com::rpc
