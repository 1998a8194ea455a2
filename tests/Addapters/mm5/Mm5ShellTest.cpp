// The component as a server (its keys, the discovery key, the AppID it shares with the MindManager 6
// adapter) and the adapter's simple members as the main program meets them without MindManager.
#include "support/AdapterFixture.h"
#include "support/Processes.h"
#include "support/TempRegistry.h"

#include "common/RegistrySwitch.h"
#include "platform/com/ErrorInfo.h"
#include "platform/registry/Key.h"

#include <filesystem>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

const std::u16string kClsid = u"{5AEA489C-D688-4496-A338-12ED35A51E4C}";
const std::u16string kAppId = u"{1F299FAE-0D3A-4201-ABCD-D20F032C6E32}";
const std::u16string kLibId = u"{85934421-9B32-402F-BD2B-CF7E4655439B}";
const std::u16string kDiscovery = u"SOFTWARE\\BN\\Brennic\\Adapters\\BNMMAdapter.BNMMx5Adapter.1";

std::string componentPath(const char* name = "BNMMAdapter")
{
    return std::filesystem::canonical(binDir() + "/" + name + ".so").string();
}

using Mm5Server = RegistryTest;

TEST_F(Mm5Server, RegistrationKeepsTheSharedAppId)
{
    const ProcessRun r = runProgram("bnregsvr", {componentPath()});
    ASSERT_EQ(0, r.status) << r.err;
    ASSERT_EQ(0, runProgram("bnregsvr", {componentPath("BNMM6Adapter")}).status);
    const std::u16string classKey = u"CLSID\\" + kClsid;
    const struct {
        std::u16string key, value, expected;
    } values[] = {
        {classKey, u"", u"BNMMx5Adapter Class"},
        {classKey, u"AppID", kAppId},
        {classKey + u"\\ProgID", u"", u"BNMMAdapter.BNMMx5Adapter.1"},
        {classKey + u"\\VersionIndependentProgID", u"", u"BNMMAdapter.BNMMx5Adapter"},
        {classKey + u"\\InprocServer32", u"", bn::com::utf8ToUtf16(componentPath())},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {classKey + u"\\TypeLib", u"", kLibId},
        {u"BNMMAdapter.BNMMx5Adapter.1", u"", u"BNMMx5Adapter Class"},
        {u"BNMMAdapter.BNMMx5Adapter.1\\CLSID", u"", kClsid},
        {u"BNMMAdapter.BNMMx5Adapter\\CLSID", u"", kClsid},
        {u"BNMMAdapter.BNMMx5Adapter\\CurVer", u"", u"BNMMAdapter.BNMMx5Adapter.1"},
        {u"AppID\\BNMMAdapter.DLL", u"AppID", kAppId},
        {u"TypeLib\\" + kLibId + u"\\1.0", u"", u"BNMMAdapter 1.0 Type Library"},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.expected, valueOf(HKEY_CLASSES_ROOT, v.key, v.value)) << bn::com::utf16ToUtf8(v.key);
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kDiscovery));

    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", componentPath()}).status);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kDiscovery));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, classKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\BNMMAdapter.DLL"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\" + kAppId)) << "the other MindManager adapter shares it";
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\BNMM6Adapter.DLL"));
    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", componentPath("BNMM6Adapter")}).status);
}

class Mm5Adapter : public AdapterTest
{
  protected:
    Mm5Adapter() { progId = u"BNMMAdapter.BNMMx5Adapter.1"; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNMMAdapter");
    }
};

TEST_F(Mm5Adapter, NamesDocumentTypeAndHostApplication)
{
    CComBSTR name, description;
    EXPECT_EQ(S_OK, adapter->GetName(&name));
    EXPECT_EQ(S_OK, adapter->GetDescription(&description));
    EXPECT_EQ("BNMMAdapter", name.toUtf8());
    EXPECT_EQ("MindManagerX5 document adapter", description.toUtf8());
    EXPECT_EQ(E_INVALIDARG, adapter->GetName(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetDescription(nullptr));
    EXPECT_EQ(E_INVALIDARG, adapter->GetDocTypes(nullptr));

    CComPtr<IAdapterDocTypes> types;
    ASSERT_EQ(S_OK, adapter->GetDocTypes(&types));
    LONG count = 0;
    EXPECT_EQ(S_OK, types->get_Count(&count));
    EXPECT_EQ(1, count);
    CComBSTR typeName, filter, extension, none;
    EXPECT_EQ(S_OK, types->get_DocTypeNames(0, &typeName));
    EXPECT_EQ(S_OK, types->get_FilterNames(0, &filter));
    EXPECT_EQ(S_OK, types->get_Extensions(0, &extension));
    EXPECT_EQ("MindManagerX5 map", typeName.toUtf8());
    EXPECT_EQ("MindManagerX5 map (*.mmap)", filter.toUtf8());
    EXPECT_EQ("mmap", extension.toUtf8());
    EXPECT_EQ(E_INVALIDARG, types->get_DocTypeNames(1, &none));

    CComPtr<IHostAppSupport> host;
    ASSERT_EQ(S_OK, adapter.QueryInterface(&host));
    const struct {
        const char16_t* id;
        VARIANT_BOOL expected;
    } hosts[] = {{u"MindManager.Application.5", VARIANT_TRUE},
                 {u"MindManager.Application.6", VARIANT_FALSE},
                 {u"mindmanager.application.5", VARIANT_FALSE},
                 {nullptr, VARIANT_FALSE}};
    for (const auto& h : hosts) {
        VARIANT_BOOL supports = VARIANT_TRUE;
        EXPECT_EQ(S_OK, host->SupportsHostApp(h.id ? CComBSTR(h.id) : CComBSTR(), &supports));
        EXPECT_EQ(h.expected, supports) << (h.id ? bn::com::utf16ToUtf8(h.id) : "null");
    }
    EXPECT_EQ(E_POINTER, host->SupportsHostApp(CComBSTR(u"x"), nullptr));

    // A host that is no MindManager 5 is refused, and the link stays down.
    CComPtr<IUnknown> notMindManager;
    adapter.QueryInterface(&notMindManager);
    EXPECT_EQ(E_NOINTERFACE, host->ConnectToHostApp(notMindManager, CComBSTR(u"MindManager.Application.5"), VARIANT_FALSE));
    EXPECT_EQ(S_OK, adapter->TaskNew(1)) << "not connected: nothing to tell";
}

TEST_F(Mm5Adapter, SimpleMembersWithoutAMap)
{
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
    EXPECT_EQ(nullptr, file.m_str);
    for (HRESULT (IBNAdapter::*getter)(VARIANT_BOOL*) :
         {&IBNAdapter::get_DocIsOpened, &IBNAdapter::get_IsModified, &IBNAdapter::get_FileIsNew, &IBNAdapter::HaveUndo})
        EXPECT_EQ(E_POINTER, (adapter.p->*getter)(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileName(nullptr));
    EXPECT_EQ(S_FALSE, adapter->FileSave());
    EXPECT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(u"x"), VARIANT_FALSE));
    EXPECT_EQ(S_OK, adapter->Undo());
    EXPECT_EQ(S_OK, adapter->SyncTabletTopicNotes(VARIANT_FALSE));
    EXPECT_EQ(S_OK, adapter->SyncTabletTopicNotes(VARIANT_TRUE));
}

// The test's registry holds no MindManager: the file commands fail with the adapter's own text.
TEST_F(Mm5Adapter, AFailedStartSaysSo)
{
    const HRESULT hr = adapter->FileExport(VARIANT_FALSE);
    EXPECT_TRUE(FAILED(hr));
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
    CComBSTR source, text;
    GUID guid{};
    info->GetSource(&source);
    info->GetDescription(&text);
    info->GetGUID(&guid);
    EXPECT_EQ("BNMMAdapter", source.toUtf8());
    EXPECT_EQ("Failed to launch MindManagerX5", text.toUtf8());
    EXPECT_TRUE(IsEqualGUID(guid, IID_IBNAdapter));
    EXPECT_TRUE(FAILED(adapter->FileOpen(0, CComBSTR(u"/nowhere/map.mmap"), nullptr)));
    EXPECT_TRUE(FAILED(adapter->FileNew(0)));
}

} // namespace
} // namespace bn::test
