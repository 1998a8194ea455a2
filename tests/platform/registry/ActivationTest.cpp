#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/registry/LocalActivation.h"
#include "support/Processes.h"
#include "support/TempRegistry.h"
#include "support/TestCounter.h"

#include <dlfcn.h>
#include <fstream>
#include <thread>

using bn::reg::Key;
using bn::test::keyExists;
using bn::test::ProcessRun;
using bn::test::runProgram;

namespace {

const std::string& componentPath()
{
    static const std::string path = bn::test::binDir() + "/" + bn::test::kTestComponentFile;
    return path;
}

// How many counters the component has alive, or -1 when it is not loaded.
LONG objectsAlive()
{
    void* handle = dlopen(componentPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return -1;
    const auto alive = reinterpret_cast<bn::test::ObjectsAliveFn>(dlsym(handle, bn::test::kObjectsAliveEntry));
    const LONG count = alive ? alive() : -2;
    dlclose(handle);
    return count;
}

const std::u16string kClassKey = u"CLSID\\" + bn::com::guidToString(CLSID_TestCounter);

class Activation : public bn::test::RegistryTest {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        const ProcessRun registered = runProgram("bnregsvr", {componentPath()});
        ASSERT_EQ(registered.status, 0) << registered.err;
    }
    void TearDown() override { CoUninitialize(); }
};

} // namespace

TEST_F(Activation, CreatesUsesAndUnloadsTheComponent)
{
    EXPECT_EQ(objectsAlive(), -1);
    CLSID clsid = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(bn::test::kTestCounterIndependentProgId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(clsid, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), bn::test::kTestCounterProgId);
    CoTaskMemFree(progId);

    ITestCounter* first = nullptr;
    ITestCounter* second = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ITestCounter, reinterpret_cast<void**>(&first)), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                               reinterpret_cast<void**>(&second)),
              S_OK);
    EXPECT_EQ(objectsAlive(), 2);
    LONG value = 0;
    EXPECT_EQ(first->Increment(&value), S_OK);
    EXPECT_EQ(first->Increment(&value), S_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(second->Get(&value), S_OK);
    EXPECT_EQ(value, 0) << "each instance counts on its own";

    first->Release();
    EXPECT_EQ(objectsAlive(), 1);
    CoFreeUnusedLibraries();
    EXPECT_EQ(objectsAlive(), 1) << "a server with live objects stays loaded";
    second->Release();
    EXPECT_EQ(objectsAlive(), 0);
    CoFreeUnusedLibraries();
    EXPECT_EQ(objectsAlive(), -1) << "the idle server is unloaded";

    // And loads again on the next creation.
    IUnknown* again = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&again)),
              S_OK);
    again->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(objectsAlive(), -1);
}

// A server loaded ahead on another thread is the one the activation then uses, and unloads as usual.
TEST_F(Activation, AServerLoadedAheadOnAnotherThreadServesItsClass)
{
    std::thread([] { bn::com::preloadInprocServer(CLSID_TestCounter); }).join();
    EXPECT_EQ(objectsAlive(), 0) << "loaded, no object made";
    ITestCounter* counter = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                               reinterpret_cast<void**>(&counter)),
              S_OK);
    EXPECT_EQ(objectsAlive(), 1);
    counter->Release();
    CoFreeUnusedLibraries();
    EXPECT_EQ(objectsAlive(), -1);
    bn::com::preloadInprocServer(GUID_NULL); // no class: nothing happens
    EXPECT_EQ(objectsAlive(), -1);
}

TEST_F(Activation, ProgIdLookup)
{
    // A ProgID that only names its current version.
    Key onlyCurVer;
    ASSERT_EQ(onlyCurVer.create(HKEY_CLASSES_ROOT, u"BNTest.Alias\\CurVer"), ERROR_SUCCESS);
    ASSERT_EQ(onlyCurVer.setString(u"", bn::test::kTestCounterProgId), ERROR_SUCCESS);
    // CurVer wins over the key's own CLSID.
    Key stale;
    ASSERT_EQ(stale.create(HKEY_CLASSES_ROOT, u"BNTest.Counter\\CLSID"), ERROR_SUCCESS);
    ASSERT_EQ(stale.setString(u"", u"{00000000-0000-0000-0000-000000000001}"), ERROR_SUCCESS);
    // A CurVer loop ends.
    Key loop;
    ASSERT_EQ(loop.create(HKEY_CLASSES_ROOT, u"BNTest.Loop\\CurVer"), ERROR_SUCCESS);
    ASSERT_EQ(loop.setString(u"", u"BNTest.Loop"), ERROR_SUCCESS);

    const std::u16string braced = bn::com::guidToString(CLSID_TestCounter);
    const struct {
        const char16_t* progId;
        HRESULT hr;
    } cases[] = {
        {u"BNTest.Counter.1", S_OK},
        {u"bntest.counter", S_OK},
        {u"BNTest.Alias", S_OK},
        {braced.c_str(), S_OK},
        {u"BNTest.Missing", CO_E_CLASSSTRING},
        {u"BNTest.Loop", CO_E_CLASSSTRING},
        {u"{not-a-guid}", CO_E_CLASSSTRING},
        {u"BNTest.Counter.1\\CLSID", CO_E_CLASSSTRING},
        {u"", CO_E_CLASSSTRING},
    };
    for (const auto& c : cases) {
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.hr) << bn::com::utf16ToUtf8(c.progId);
        if (c.hr == S_OK) {
            EXPECT_EQ(clsid, CLSID_TestCounter) << bn::com::utf16ToUtf8(c.progId);
        }
    }
}

TEST_F(Activation, FailuresToActivate)
{
    CLSID unknown = GUID_NULL;
    ASSERT_EQ(CoCreateGuid(&unknown), S_OK);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    LPOLESTR progId = nullptr;
    EXPECT_EQ(ProgIDFromCLSID(unknown, &progId), REGDB_E_CLASSNOTREG);
    // Registered in-process only, asked for a local server.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);

    const std::string notALibrary = bn::test::makeTempDir("activation") + "/text.so";
    std::ofstream(notALibrary) << "not a shared object";
    const struct {
        std::u16string path;
        HRESULT hr;
    } servers[] = {
        {bn::com::utf8ToUtf16(notALibrary), CO_E_ERRORINDLL},
        {bn::com::utf8ToUtf16(bn::test::binDir() + "/libbncom.so"), CO_E_ERRORINDLL}, // no DllGetClassObject
        {u"/nonexistent/BNNothing.so", CO_E_DLLNOTFOUND},
        {u"BNTestComponent.so", CO_E_DLLNOTFOUND}, // relative: never searched for
    };
    Key server;
    ASSERT_EQ(server.create(HKEY_CLASSES_ROOT, kClassKey + u"\\InprocServer32"), ERROR_SUCCESS);
    for (const auto& s : servers) {
        ASSERT_EQ(server.setString(u"", s.path), ERROR_SUCCESS);
        // Loading ahead passes over what cannot be loaded in silence; the activation reports it.
        testing::internal::CaptureStderr();
        bn::com::preloadInprocServer(CLSID_TestCounter);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << bn::com::utf16ToUtf8(s.path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, &object), s.hr)
            << bn::com::utf16ToUtf8(s.path);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(message.empty()) << bn::com::utf16ToUtf8(s.path);
    }
}

namespace {
int localCalls = 0;
HRESULT fakeLocalServer(REFCLSID, DWORD, REFIID, void** ppv)
{
    ++localCalls;
    *ppv = nullptr;
    return CO_E_SERVER_EXEC_FAILURE;
}
} // namespace

TEST_F(Activation, LocalServersGoThroughTheInstalledActivator)
{
    CLSID unknown = GUID_NULL;
    ASSERT_EQ(CoCreateGuid(&unknown), S_OK);
    const auto previous = bn::com::setLocalServerActivator(&fakeLocalServer);
    void* object = nullptr;
    localCalls = 0;
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(localCalls, 0);
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IUnknown, &object), CO_E_SERVER_EXEC_FAILURE);
    EXPECT_EQ(localCalls, 1);
    // An in-process registration is served in-process when the context allows it.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, &object), S_OK);
    EXPECT_EQ(localCalls, 1);
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(bn::com::setLocalServerActivator(previous), &fakeLocalServer);
}

TEST_F(Activation, RegsvrUnregistersAndReportsFailures)
{
    ASSERT_TRUE(keyExists(HKEY_CLASSES_ROOT, kClassKey + u"\\InprocServer32"));
    const ProcessRun removed = runProgram("bnregsvr", {"-u", componentPath()});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, bn::test::kTestCounterProgId));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, bn::test::kTestCounterIndependentProgId));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"CLSID")) << "marked NoRemove";
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);

    const std::string missing = registry.folder() + "/no such.so";
    const ProcessRun notFound = runProgram("bnregsvr", {missing});
    EXPECT_GT(notFound.status, 0);
    EXPECT_NE(notFound.err.find(missing), std::string::npos) << notFound.err;
    EXPECT_NE(notFound.err.find("0x8007007E"), std::string::npos) << notFound.err;

    const std::string noEntry = bn::test::binDir() + "/libbncom.so";
    const ProcessRun notServer = runProgram("bnregsvr", {"-u", noEntry});
    EXPECT_GT(notServer.status, 0);
    EXPECT_NE(notServer.err.find(noEntry), std::string::npos) << notServer.err;
    EXPECT_NE(notServer.err.find("DllUnregisterServer"), std::string::npos) << notServer.err;
    EXPECT_NE(notServer.err.find("0x8007007F"), std::string::npos) << notServer.err;

    const ProcessRun usage = runProgram("bnregsvr", {});
    EXPECT_GT(usage.status, 0);
    EXPECT_NE(usage.err.find("usage"), std::string::npos) << usage.err;
}
