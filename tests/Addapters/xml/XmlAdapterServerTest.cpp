// The component as a server: its registration keys, their removal, its class object and when it
// may be unloaded.
#include "AdapterFixture.h"

#include "platform/com/Activation.h"
#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "support/Processes.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"

#include <dlfcn.h>
#include <filesystem>

using bn::com::CComPtr;
using bn::reg::Key;

namespace bn::test
{
namespace
{

// Identifiers that registration must write and unregistration must remove; kAdapters is the key
// under HKEY_LOCAL_MACHINE whose subkeys list the installed adapters.
const std::u16string kClsid = u"{BEB46999-4C1B-4543-B13B-F7C1BEA49B55}";
const std::u16string kAppId = u"{BE27CCEC-4AB2-4517-B1BD-2A7AF63EA360}";
const std::u16string kLibId = u"{C39E1D85-8D68-469A-908C-826A350340DA}";
const std::u16string kAdapters = u"SOFTWARE\\BN\\Brennic\\Adapters";

// Canonical, so the path compares equal with the one bnregsvr writes as the InprocServer32 default
// value.
std::string componentPath()
{
    return std::filesystem::canonical(binDir() + "/BNXmlAdapter.so").string();
}

// Registration in a registry of its own, so unregistering leaves the other tests' registry alone.
using XmlAdapterServer = RegistryTest;

// Registers the component by running bnregsvr as a separate process against the test's own
// registry, then reads back every key it must have written.
TEST_F(XmlAdapterServer, RegistrationWritesTheClassAndTheDiscoveryKey)
{
    const ProcessRun r = runProgram("bnregsvr", {componentPath()});
    ASSERT_EQ(0, r.status) << r.err;

    Key adapters;
    ASSERT_EQ(ERROR_SUCCESS, adapters.open(HKEY_LOCAL_MACHINE, kAdapters));
    std::vector<std::u16string> names;
    // The adapter's only mark under Adapters is a subkey named by its versioned ProgID, with no
    // subkeys and no default value of its own.
    adapters.enumSubkeys(names);
    EXPECT_EQ(std::vector<std::u16string>{u"BNXmlAdapter.XmlAdapter.1"}, names);
    Key discovery;
    ASSERT_EQ(ERROR_SUCCESS, discovery.open(adapters.handle(), u"BNXmlAdapter.XmlAdapter.1"));
    std::vector<std::u16string> below;
    discovery.enumSubkeys(below);
    EXPECT_TRUE(below.empty());
    std::u16string none;
    EXPECT_NE(ERROR_SUCCESS, discovery.queryString(u"", none)) << "the key carries no values";

    // Class key: the default name, the in-process server path with Apartment threading, the AppID,
    // both ProgIDs, the type library and the Programmable marker.
    const std::u16string classKey = u"CLSID\\" + kClsid;
    EXPECT_EQ(u"XmlAdapter Class", valueOf(HKEY_CLASSES_ROOT, classKey));
    EXPECT_EQ(bn::com::utf8ToUtf16(componentPath()), valueOf(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32"));
    EXPECT_EQ(u"Apartment", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"ThreadingModel"));
    EXPECT_EQ(kAppId, valueOf(HKEY_CLASSES_ROOT, classKey, u"AppID"));
    EXPECT_EQ(u"BNXmlAdapter.XmlAdapter.1", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\ProgID"));
    EXPECT_EQ(u"BNXmlAdapter.XmlAdapter", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\VersionIndependentProgID"));
    EXPECT_EQ(kLibId, valueOf(HKEY_CLASSES_ROOT, classKey + u"\\TypeLib"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));
    // The ProgIDs lead back to the class: the versioned one through its CLSID subkey, and the
    // version-independent one through CurVer.
    EXPECT_EQ(kClsid, valueOf(HKEY_CLASSES_ROOT, u"BNXmlAdapter.XmlAdapter.1\\CLSID"));
    EXPECT_EQ(u"BNXmlAdapter.XmlAdapter.1", valueOf(HKEY_CLASSES_ROOT, u"BNXmlAdapter.XmlAdapter\\CurVer"));
    EXPECT_EQ(u"BNXmlAdapter", valueOf(HKEY_CLASSES_ROOT, u"AppID\\" + kAppId));
    EXPECT_EQ(kAppId, valueOf(HKEY_CLASSES_ROOT, u"AppID\\BNXmlAdapter.DLL", u"AppID"));
    EXPECT_EQ(u"BNXmlAdapter 1.0 Type Library", valueOf(HKEY_CLASSES_ROOT, u"TypeLib\\" + kLibId + u"\\1.0"));

    // CLSIDFromProgID must resolve the version-independent ProgID, which the keys above link only
    // through CurVer, to the registered class.
    CLSID clsid{};
    ASSERT_EQ(S_OK, CLSIDFromProgID(u"BNXmlAdapter.XmlAdapter", &clsid));
    EXPECT_EQ(bn::com::guidFromString(kClsid), clsid);
}

// Registers and then unregisters; every key of the component must go, while the shared parents
// Adapters, CLSID and AppID must stay.
TEST_F(XmlAdapterServer, UnregistrationKeepsOnlyTheSharedKeys)
{
    ASSERT_EQ(0, runProgram("bnregsvr", {componentPath()}).status);
    const ProcessRun r = runProgram("bnregsvr", {"-u", componentPath()});
    ASSERT_EQ(0, r.status) << r.err;

    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kAdapters));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kAdapters + u"\\BNXmlAdapter.XmlAdapter.1"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"CLSID"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID"));
    for (const std::u16string& gone :
         {u"CLSID\\" + kClsid, std::u16string(u"BNXmlAdapter.XmlAdapter.1"), std::u16string(u"BNXmlAdapter.XmlAdapter"),
          u"AppID\\" + kAppId, std::u16string(u"AppID\\BNXmlAdapter.DLL"), u"TypeLib\\" + kLibId})
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << bn::com::utf16ToUtf8(gone);
}

// Registration lets CoCreateInstance find the class by ProgID and load the module into this
// process.
TEST_F(XmlAdapterServer, ClassObjectAndUnloading)
{
    ASSERT_EQ(0, runProgram("bnregsvr", {componentPath()}).status);
    CoInitialize(nullptr);
    {
        // These pointers go out of scope before CoUninitialize runs.
        CComPtr<IBNAdapter> adapter;
        ASSERT_EQ(S_OK, adapter.CoCreateInstance(kXmlAdapterProgId, nullptr, CLSCTX_INPROC_SERVER));
        // RTLD_NOLOAD returns a handle only for a module already loaded, so success shows that the
        // object lives in this process; the dlclose at the end drops the reference this call
        // added.
        void* module = dlopen(componentPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(nullptr, module);
        const auto canUnload = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(module, "DllCanUnloadNow"));
        const auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(module, "DllGetClassObject"));
        ASSERT_TRUE(canUnload && getClassObject);

        // DllCanUnloadNow answers S_FALSE while any object of the module is alive and S_OK once
        // none is.
        EXPECT_EQ(S_FALSE, canUnload()) << "an adapter is alive";
        CComPtr<IAdapterDocTypes> types;
        adapter->GetDocTypes(&types);
        adapter = nullptr;
        // The document types object holds the adapter, so releasing the adapter alone does not
        // free the module.
        EXPECT_EQ(S_FALSE, canUnload()) << "its document types keep it alive";
        types = nullptr;
        EXPECT_EQ(S_OK, canUnload());

        void* object = nullptr;
        // A class id the module does not serve gets CLASS_E_CLASSNOTAVAILABLE and a null output;
        // for the served class, a null output pointer gets E_POINTER.
        const CLSID other = *bn::com::guidFromString(u"{7AEF3117-D4A7-43F5-A89F-010E5FF41996}");
        EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, getClassObject(other, IID_IClassFactory, &object));
        EXPECT_EQ(nullptr, object);
        const CLSID xmlAdapter = *bn::com::guidFromString(kClsid);
        EXPECT_EQ(E_POINTER, getClassObject(xmlAdapter, IID_IClassFactory, nullptr));
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(S_OK, getClassObject(xmlAdapter, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
        // A lock taken through the class factory keeps the module loaded with no live object;
        // unlocking and releasing the factory allow unloading again.
        factory->LockServer(TRUE);
        EXPECT_EQ(S_FALSE, canUnload()) << "a locked class object holds the module";
        factory->LockServer(FALSE);
        factory = nullptr;
        EXPECT_EQ(S_OK, canUnload());
        dlclose(module);
    }
    CoUninitialize();
}

} // namespace
} // namespace bn::test
