// The test component: CTestCounter behind the four entry points of an in-process server.
#include "platform/com/Guid.h"
#include "platform/registry/InprocServer.h"
#include "support/TestCounter.h"

#include <atomic>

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

const bn::reg::ServedClass kClasses[] = {{&CLSID_TestCounter, bn::reg::classObject<CTestCounter>}};

HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("CLSID", bn::com::guidToString(CLSID_TestCounter));
    return install ? registrar.registerScript(kScript) : registrar.unregisterScript(kScript);
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
BN_INPROC_EXPORT LONG BNTestCounterObjectsAlive() { return objectsAlive.load(); }
