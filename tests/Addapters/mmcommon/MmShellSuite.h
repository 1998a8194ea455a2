// Shared cases: the component as a server (its keys, the discovery key, the AppID both MindManager
// adapters share) and the adapter's simple members as the main program meets them without MindManager.
// Included by one file of each adapter's test program, which instantiates the suites for its version.
#pragma once
#include "support/AdapterFixture.h"
#include "support/Processes.h"
#include "support/TempRegistry.h"

#include "common/RegistrySwitch.h"
#include "platform/com/ErrorInfo.h"
#include "platform/registry/Key.h"

#include <filesystem>

namespace bn::test
{

using bn::com::CComBSTR;
using bn::com::CComPtr;

// Resolves the component's .so under the binaries directory to an absolute canonical path;
// std::filesystem::canonical throws when the file is absent, so a missing build output fails here.
// The InprocServer32 value below is compared with this same string.
inline std::string ComponentPath(const char* component)
{
    return std::filesystem::canonical(binDir() + "/" + component + ".so").string();
}

// Empty on purpose: RegistryTest supplies the registry each case writes to, and the type parameter
// only carries the version's constants (component, otherComponent, progId, clsid and the expected
// names).
template <class Version> class MmServer : public RegistryTest
{
};
TYPED_TEST_SUITE_P(MmServer);

// Registers this adapter and checks every key and value it writes. It then registers the other
// MindManager adapter before unregistering this one, so the shared AppID has a second user and
// must survive while this adapter's own keys go.
TYPED_TEST_P(MmServer, RegistrationKeepsTheSharedAppId)
{
    using V = TypeParam;
    // The AppID both adapters point to; each module's AppID\<component>.DLL key names it.
    const std::u16string appId = u"{1F299FAE-0D3A-4201-ABCD-D20F032C6E32}";
    const std::u16string dll = bn::com::utf8ToUtf16(V::component) + u".DLL";
    const std::u16string otherDll = bn::com::utf8ToUtf16(V::otherComponent) + u".DLL";
    const std::u16string discovery = std::u16string(u"SOFTWARE\\BN\\Brennic\\Adapters\\") + V::progId;
    const std::u16string classKey = std::u16string(u"CLSID\\") + V::clsid;
    const ProcessRun r = runProgram("bnregsvr", {ComponentPath(V::component)});
    ASSERT_EQ(0, r.status) << r.err;
    // Each row is a key under HKEY_CLASSES_ROOT, a value name ("" for the key's default value) and
    // the data expected there.
    const struct {
        std::u16string key, value, expected;
    } values[] = {
        {classKey, u"", V::className},
        {classKey, u"AppID", appId},
        {classKey + u"\\ProgID", u"", V::progId},
        {classKey + u"\\VersionIndependentProgID", u"", V::versionIndependentProgId},
        {classKey + u"\\InprocServer32", u"", bn::com::utf8ToUtf16(ComponentPath(V::component))},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {classKey + u"\\TypeLib", u"", V::libId},
        {V::progId, u"", V::className},
        {std::u16string(V::progId) + u"\\CLSID", u"", V::clsid},
        {std::u16string(V::versionIndependentProgId) + u"\\CLSID", u"", V::clsid},
        {std::u16string(V::versionIndependentProgId) + u"\\CurVer", u"", V::progId},
        {u"AppID\\" + appId, u"", V::appIdName},
        {u"AppID\\" + dll, u"AppID", appId},
        {u"TypeLib\\" + std::u16string(V::libId) + u"\\1.0", u"", V::libraryName},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.expected, valueOf(HKEY_CLASSES_ROOT, v.key, v.value)) << bn::com::utf16ToUtf8(v.key);
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, discovery));

    // The other adapter must be registered before this one is unregistered; otherwise nothing
    // would still hold the shared AppID and the check below would prove nothing.
    ASSERT_EQ(0, runProgram("bnregsvr", {ComponentPath(V::otherComponent)}).status);
    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", ComponentPath(V::component)}).status);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, discovery));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, classKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\" + dll));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\" + appId)) << "the other MindManager adapter shares it";
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\" + otherDll));
    // Unregisters the other adapter as well, so the case ends with neither adapter registered.
    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", ComponentPath(V::otherComponent)}).status);
}

REGISTER_TYPED_TEST_SUITE_P(MmServer, RegistrationKeepsTheSharedAppId);

template <class Version> class MmAdapter : public AdapterTest
{
  protected:
    // Sets AdapterTest's progId to this version's, naming the adapter the fixture works on.
    MmAdapter() { progId = Version::progId; }
    static void SetUpTestSuite()
    {
        // Both registrations run once for the whole suite rather than before every case.
        registerXmlAdapter();
        registerComponent(Version::component);
    }
};
TYPED_TEST_SUITE_P(MmAdapter);

TYPED_TEST_P(MmAdapter, NamesDocumentTypeAndHostApplication)
{
    using V = TypeParam;
    IBNAdapter* adapter = this->adapter;
    CComBSTR name, description;
    EXPECT_EQ(S_OK, adapter->GetName(&name));
    EXPECT_EQ(S_OK, adapter->GetDescription(&description));
    EXPECT_EQ(V::name, name.toUtf8());
    EXPECT_EQ(V::description, description.toUtf8());
    // A null out pointer is answered with E_INVALIDARG here, whereas the flag getters in the next
    // case answer E_POINTER.
    EXPECT_EQ(E_INVALIDARG, adapter->GetName(nullptr));

    CComPtr<IAdapterDocTypes> types;
    ASSERT_EQ(S_OK, adapter->GetDocTypes(&types));
    LONG count = 0;
    EXPECT_EQ(S_OK, types->get_Count(&count));
    EXPECT_EQ(1, count);
    CComBSTR typeName, filter, extension, none;
    EXPECT_EQ(S_OK, types->get_DocTypeNames(0, &typeName));
    EXPECT_EQ(S_OK, types->get_FilterNames(0, &filter));
    EXPECT_EQ(S_OK, types->get_Extensions(0, &extension));
    EXPECT_EQ(V::docType, typeName.toUtf8());
    EXPECT_EQ(V::filter, filter.toUtf8());
    EXPECT_EQ("mmap", extension.toUtf8());
    // Index 1 lies past the single document type counted above, so it is rejected.
    EXPECT_EQ(E_INVALIDARG, types->get_DocTypeNames(1, &none));

    CComPtr<IHostAppSupport> host;
    ASSERT_EQ(S_OK, adapter->QueryInterface(IID_IHostAppSupport, reinterpret_cast<void**>(&host)));
    const std::u16string own(V::hostId);
    // A lowercased copy of the adapter's own host id, for example "ABC.1" becomes "abc.1". It must
    // answer VARIANT_FALSE, so host ids are matched case-sensitively.
    std::u16string lower = own;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    const struct {
        const char16_t* id;
        VARIANT_BOOL expected;
    } hosts[] = {{own.c_str(), VARIANT_TRUE}, {V::otherHostId, VARIANT_FALSE}, {lower.c_str(), VARIANT_FALSE},
                 {nullptr, VARIANT_FALSE}};
    for (const auto& h : hosts) {
        // Primed with VARIANT_TRUE, so an expected VARIANT_FALSE proves the call wrote the result.
        // A null BSTR also answers S_OK with VARIANT_FALSE.
        VARIANT_BOOL supports = VARIANT_TRUE;
        EXPECT_EQ(S_OK, host->SupportsHostApp(h.id ? CComBSTR(h.id) : CComBSTR(), &supports));
        EXPECT_EQ(h.expected, supports) << (h.id ? bn::com::utf16ToUtf8(h.id) : "null");
    }
    EXPECT_EQ(E_POINTER, host->SupportsHostApp(CComBSTR(u"x"), nullptr));
    CComPtr<IMMAttachmentEvents> attachmentEvents;
    // Only versions whose attachments constant is set expose IMMAttachmentEvents; the others must
    // refuse it with E_NOINTERFACE.
    EXPECT_EQ(V::attachments ? S_OK : E_NOINTERFACE,
              adapter->QueryInterface(IID_IMMAttachmentEvents, reinterpret_cast<void**>(&attachmentEvents)));
}

TYPED_TEST_P(MmAdapter, SimpleMembersWithoutAMap)
{
    IBNAdapter* adapter = this->adapter;
    // Primed with VARIANT_TRUE before each getter, so every VARIANT_FALSE read back was written by
    // the adapter.
    VARIANT_BOOL flag = VARIANT_TRUE;
    EXPECT_EQ(S_OK, adapter->get_DocIsOpened(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    EXPECT_EQ(S_OK, adapter->get_IsModified(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    EXPECT_EQ(S_OK, adapter->get_FileIsNew(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    EXPECT_EQ(S_OK, adapter->HaveUndo(&flag));
    EXPECT_EQ(VARIANT_FALSE, flag);
    CComBSTR file;
    EXPECT_EQ(S_OK, adapter->get_FileName(&file));
    EXPECT_EQ(0u, file.Length());
    // Member pointers let one loop check that each VARIANT_BOOL getter rejects a null out pointer
    // with E_POINTER.
    for (HRESULT (IBNAdapter::*getter)(VARIANT_BOOL*) :
         {&IBNAdapter::get_DocIsOpened, &IBNAdapter::get_IsModified, &IBNAdapter::get_FileIsNew, &IBNAdapter::HaveUndo})
        EXPECT_EQ(E_POINTER, (adapter->*getter)(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileName(nullptr));
    // With no map open, FileSave answers S_FALSE, while SaveTemplate and Undo still answer S_OK.
    EXPECT_EQ(S_FALSE, adapter->FileSave());
    EXPECT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(u"x"), VARIANT_FALSE));
    EXPECT_EQ(S_OK, adapter->Undo());
    // Without a host link the task events touch nothing.
    EXPECT_EQ(S_OK, adapter->TaskNew(1));
    EXPECT_EQ(S_OK, adapter->TaskUpdate(1));
}

// The test's registry holds no MindManager: the file commands fail with the adapter's own text.
TYPED_TEST_P(MmAdapter, AFailedStartSaysSo)
{
    IBNAdapter* adapter = this->adapter;
    // The failed call leaves an error object for the thread, which GetErrorInfo then takes.
    const HRESULT hr = adapter->FileExport(VARIANT_FALSE);
    EXPECT_TRUE(FAILED(hr));
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
    CComBSTR source, text;
    GUID guid{};
    info->GetSource(&source);
    info->GetDescription(&text);
    info->GetGUID(&guid);
    // The source is "BNMMAdapter" for every version under test, and the error's GUID is
    // IID_IBNAdapter.
    EXPECT_EQ("BNMMAdapter", source.toUtf8());
    EXPECT_EQ(TypeParam::launchFailed, text.toUtf8());
    EXPECT_TRUE(IsEqualGUID(guid, IID_IBNAdapter));
    // Opening a file fails as well, whether because the path does not exist or because MindManager
    // cannot start.
    EXPECT_TRUE(FAILED(adapter->FileOpen(0, CComBSTR(u"/nowhere/map.mmap"), nullptr)));
}

REGISTER_TYPED_TEST_SUITE_P(MmAdapter, NamesDocumentTypeAndHostApplication, SimpleMembersWithoutAMap,
                            AFailedStartSaysSo);

} // namespace bn::test
