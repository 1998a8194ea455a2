// A local server of the object model alone, for the tests that reach it from another process: it
// serves Mm6Application and Mm5Application (the client's creation picks the version) with a host
// that has no window. It ends when its client lets go, or at Quit.
#include "platform/com/ComPtr.h"
#include "platform/com/Object.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/com/rpc/qt/QtEventLoop.h"
#include "standins/mindmanager/MmHeadlessHost.h"
#include "standins/mindmanager/MmModel.h"
#include "typelib/MindManager.h"

#include <QCoreApplication>
#include <string_view>

using namespace bn::standins::mm;

namespace {

// One host and one model serve the whole process; the model is made by the first CreateInstance
// and kept until main ends.
MmHeadlessHost g_host;
std::shared_ptr<MmModel> g_model;

class CModelFactory final : public bn::com::ObjectRoot<CModelFactory, bn::com::ModuleLock::None>, public IClassFactory {
    BN_INTERFACE_MAP(CModelFactory, IClassFactory)

public:
    explicit CModelFactory(int version) : version_(version) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The first creation fixes the model's version; a later request for the other version gets
        // CO_E_SERVER_EXEC_FAILURE instead of a second model.
        if (!g_model) g_model = MmModel::create(version_, &g_host);
        if (g_model->version() != version_) return CO_E_SERVER_EXEC_FAILURE;
        return createApplication(g_model, riid, ppv);
    }
    HRESULT LockServer(BOOL lock) override
    {
        if (lock)
            bn::com::Module::lock();
        else
            bn::com::Module::unlock();
        return S_OK;
    }

private:
    ~CModelFactory() = default;
    int version_;
};

} // namespace

int main(int argc, char** argv)
{
    bool embedding = false;
    for (int i = 1; i < argc; ++i) embedding = embedding || std::string_view(argv[i]) == "-Embedding";
    // Started without -Embedding, the server exits at once with 2.
    if (!embedding) return 2;
    QCoreApplication app(argc, argv);
    // Quit on the host ends the Qt event loop, and with it the exec call below.
    g_host.onQuit = [] { QCoreApplication::quit(); };
    bn::com::rpc::QtEventLoop loop;
    bn::com::CComPtr<CModelFactory> six, five;
    // A failed factory creation exits with 3.
    if (FAILED(bn::com::createObject(&six, 6)) || FAILED(bn::com::createObject(&five, 5))) return 3;
    DWORD cookie6 = 0, cookie5 = 0;
    // REGCLS_SINGLEUSE lets each class object answer a single creation request; if either
    // registration fails the server exits with 1.
    if (FAILED(CoRegisterClassObject(CLSID_Mm6Application, static_cast<IClassFactory*>(six.p), CLSCTX_LOCAL_SERVER,
                                     REGCLS_SINGLEUSE, &cookie6)) ||
        FAILED(CoRegisterClassObject(CLSID_Mm5Application, static_cast<IClassFactory*>(five.p), CLSCTX_LOCAL_SERVER,
                                     REGCLS_SINGLEUSE, &cookie5)))
        return 1;
    const int rc = QCoreApplication::exec();
    CoRevokeClassObject(cookie6);
    CoRevokeClassObject(cookie5);
    // The host is detached before the model pointer is dropped, so a model still held elsewhere no
    // longer reports to the global host.
    if (g_model) g_model->setHost(nullptr);
    g_model.reset();
    return rc;
}
