// The test component: CTestCounter behind the four entry points of an in-process server.
#include "platform/com/ClassFactory.h"
#include "platform/com/Guid.h"
#include "platform/registry/Registrar.h"
#include "support/TestCounter.h"

#include <atomic>

#define BN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<LONG> objectsAlive{0};

class CTestCounter final : public bn::com::ObjectRoot<CTestCounter>, public ITestCounter {
    BN_INTERFACE_MAP(CTestCounter, ITestCounter)

    CTestCounter() { ++objectsAlive; }

    HRESULT Increment(LONG* value) override
    {
        if (!value) return E_POINTER;
        *value = ++count_;
        return S_OK;
    }
    HRESULT Get(LONG* value) override
    {
        if (!value) return E_POINTER;
        *value = count_;
        return S_OK;
    }

private:
    ~CTestCounter() { --objectsAlive; }
    LONG count_ = 0;
};

constexpr const char* kScript = R"(
HKCR
{
    BNTest.Counter.1 = s 'Brennic test counter'
    {
        CLSID = s '%CLSID%'
    }
    BNTest.Counter = s 'Brennic test counter'
    {
        CLSID = s '%CLSID%'
        CurVer = s 'BNTest.Counter.1'
    }
    NoRemove CLSID
    {
        ForceRemove %CLSID% = s 'Brennic test counter'
        {
            ProgID = s 'BNTest.Counter.1'
            VersionIndependentProgID = s 'BNTest.Counter'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
        }
    }
}
)";

HRESULT runScript(bool install)
{
    bn::reg::Registrar registrar;
    const std::u16string module = bn::reg::Registrar::modulePath(reinterpret_cast<const void*>(&runScript));
    if (module.empty()) return E_UNEXPECTED;
    registrar.addReplacement("MODULE", module);
    registrar.addReplacement("CLSID", bn::com::guidToString(CLSID_TestCounter));
    return install ? registrar.registerScript(kScript) : registrar.unregisterScript(kScript);
}

} // namespace

BN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (clsid == CLSID_TestCounter) return bn::com::getClassObject<CTestCounter>(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

BN_EXPORT HRESULT DllCanUnloadNow() { return bn::com::Module::canUnloadNow(); }
BN_EXPORT HRESULT DllRegisterServer() { return runScript(true); }
BN_EXPORT HRESULT DllUnregisterServer() { return runScript(false); }
BN_EXPORT LONG BNTestCounterObjectsAlive() { return objectsAlive.load(); }
