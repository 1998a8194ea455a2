// The component as a server (its keys, the discovery key, the AppID it shares with the MindManager 5
// adapter) and the adapter's simple members as the main program meets them without MindManager.
#include "support/AdapterFixture.h"
#include "support/Processes.h"
#include "support/TempRegistry.h"

#include "platform/com/ErrorInfo.h"
#include "platform/registry/Key.h"

#include <filesystem>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

const std::u16string kClsid = u"{FDE6B067-82E8-4A7F-81D2-FE5CCF8D38E3}";
const std::u16string kAppId = u"{1F299FAE-0D3A-4201-ABCD-D20F032C6E32}";
const std::u16string kLibId = u"{7DB75890-E5AA-48F4-B530-CE69A24B2E27}";
const std::u16string kDiscovery = u"SOFTWARE\\BN\\Brennic\\Adapters\\BNMM6Adapter.BNMMx6Adapter.1";

std::string componentPath()
{
    return std::filesystem::canonical(binDir() + "/BNMM6Adapter.so").string();
}

using Mm6Server = RegistryTest;

TEST_F(Mm6Server, RegistrationKeepsTheSharedAppId)
{
    const ProcessRun r = runProgram("bnregsvr", {componentPath()});
    ASSERT_EQ(0, r.status) << r.err;
    const std::u16string classKey = u"CLSID\\" + kClsid;
    const struct {
        std::u16string key, value, expected;
    } values[] = {
        {classKey, u"", u"BNMMx6Adapter Class"},
        {classKey, u"AppID", kAppId},
        {classKey + u"\\ProgID", u"", u"BNMM6Adapter.BNMMx6Adapter.1"},
        {classKey + u"\\VersionIndependentProgID", u"", u"BNMM6Adapter.BNMMx6Adapter"},
        {classKey + u"\\InprocServer32", u"", bn::com::utf8ToUtf16(componentPath())},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {classKey + u"\\TypeLib", u"", kLibId},
        {u"BNMM6Adapter.BNMMx6Adapter.1\\CLSID", u"", kClsid},
        {u"BNMM6Adapter.BNMMx6Adapter\\CurVer", u"", u"BNMM6Adapter.BNMMx6Adapter.1"},
        {u"AppID\\" + kAppId, u"", u"BNMM6Adapter"},
        {u"AppID\\BNMM6Adapter.DLL", u"AppID", kAppId},
        {u"TypeLib\\" + kLibId + u"\\1.0", u"", u"BNMM6Adapter 1.0 Type Library"},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.expected, valueOf(HKEY_CLASSES_ROOT, v.key, v.value)) << bn::com::utf16ToUtf8(v.key);
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kDiscovery));

    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", componentPath()}).status);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kDiscovery));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, classKey));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\BNMM6Adapter.DLL"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID\\" + kAppId)) << "the other MindManager adapter shares it";
}

class Mm6Adapter : public AdapterTest
{
  protected:
    Mm6Adapter() { progId = u"BNMM6Adapter.BNMMx6Adapter.1"; }
    static void SetUpTestSuite()
    {
        registerXmlAdapter();
        registerComponent("BNMM6Adapter");
    }
};

TEST_F(Mm6Adapter, NamesDocumentTypeAndHostApplication)
{
    CComBSTR name, description;
    EXPECT_EQ(S_OK, adapter->GetName(&name));
    EXPECT_EQ(S_OK, adapter->GetDescription(&description));
    EXPECT_EQ("BNMM6Adapter", name.toUtf8());
    EXPECT_EQ("MindManagerX6 document adapter", description.toUtf8());
    EXPECT_EQ(E_INVALIDARG, adapter->GetName(nullptr));

    CComPtr<IAdapterDocTypes> types;
    ASSERT_EQ(S_OK, adapter->GetDocTypes(&types));
    CComBSTR typeName, filter, extension, none;
    EXPECT_EQ(S_OK, types->get_DocTypeNames(0, &typeName));
    EXPECT_EQ(S_OK, types->get_FilterNames(0, &filter));
    EXPECT_EQ(S_OK, types->get_Extensions(0, &extension));
    EXPECT_EQ("MindManagerX6 map", typeName.toUtf8());
    EXPECT_EQ("MindManagerX6 map (*.mmap)", filter.toUtf8());
    EXPECT_EQ("mmap", extension.toUtf8());
    EXPECT_EQ(E_INVALIDARG, types->get_DocTypeNames(1, &none));

    CComPtr<IHostAppSupport> host;
    ASSERT_EQ(S_OK, adapter.QueryInterface(&host));
    const struct {
        const char16_t* id;
        VARIANT_BOOL expected;
    } hosts[] = {{u"MindManager.Application.6", VARIANT_TRUE},
                 {u"MindManager.Application.5", VARIANT_FALSE},
                 {u"mindmanager.application.6", VARIANT_FALSE},
                 {nullptr, VARIANT_FALSE}};
    for (const auto& h : hosts) {
        VARIANT_BOOL supports = VARIANT_TRUE;
        EXPECT_EQ(S_OK, host->SupportsHostApp(h.id ? CComBSTR(h.id) : CComBSTR(), &supports));
        EXPECT_EQ(h.expected, supports) << (h.id ? bn::com::utf16ToUtf8(h.id) : "null");
    }
    EXPECT_EQ(E_POINTER, host->SupportsHostApp(CComBSTR(u"x"), nullptr));
}

TEST_F(Mm6Adapter, SimpleMembersWithoutAMap)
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
    EXPECT_EQ(0u, file.Length());
    for (HRESULT (IBNAdapter::*getter)(VARIANT_BOOL*) :
         {&IBNAdapter::get_DocIsOpened, &IBNAdapter::get_IsModified, &IBNAdapter::get_FileIsNew, &IBNAdapter::HaveUndo})
        EXPECT_EQ(E_POINTER, (adapter.p->*getter)(nullptr));
    EXPECT_EQ(E_POINTER, adapter->get_FileName(nullptr));
    EXPECT_EQ(S_FALSE, adapter->FileSave());
    EXPECT_EQ(S_OK, adapter->SaveTemplate(CComBSTR(u"x"), VARIANT_FALSE));
    EXPECT_EQ(S_OK, adapter->Undo());
    // Without a host link the task events touch nothing.
    EXPECT_EQ(S_OK, adapter->TaskNew(1));
    EXPECT_EQ(S_OK, adapter->TaskUpdate(1));
}

// The test's registry holds no MindManager: the file commands fail with the adapter's own text.
TEST_F(Mm6Adapter, AFailedStartSaysSo)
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
    EXPECT_EQ("Failed to launch MindManagerX6", text.toUtf8());
    EXPECT_TRUE(IsEqualGUID(guid, IID_IBNAdapter));
    EXPECT_TRUE(FAILED(adapter->FileOpen(0, CComBSTR(u"/nowhere/map.mmap"), nullptr)));
}

} // namespace
} // namespace bn::test
