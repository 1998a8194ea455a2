// The component as a server (its registration keys and their removal) and as bndoc and the main
// program find it: by the discovery key, for files ending in ".qdx".
#include "QdxFixture.h"

#include "platform/com/Guid.h"
#include "platform/registry/Key.h"
#include "support/Processes.h"
#include "support/TempRegistry.h"

#include <filesystem>

namespace bn::test
{
namespace
{

const std::u16string kClsid = u"{CC513B59-14B9-46A5-AFF5-006FF3B0E3B2}";
const std::u16string kAppId = u"{8F063B9B-0A09-4B1D-8BDF-2EF8E7A74771}";
const std::u16string kLibId = u"{0A4F8974-E515-433A-9901-E5954AB11B51}";
const std::u16string kAdapters = u"SOFTWARE\\BN\\Brennic\\Adapters";
const std::u16string kDiscovery = kAdapters + u"\\BNQDXAdapter.QDXAdapter.1";

std::string componentPath()
{
    return std::filesystem::canonical(binDir() + "/BNQDXAdapter.so").string();
}

// Registration in a registry of its own, so unregistering leaves the other tests' registry alone.
using QdxServer = RegistryTest;

TEST_F(QdxServer, RegistrationAndUnregistration)
{
    const ProcessRun r = runProgram("bnregsvr", {componentPath()});
    ASSERT_EQ(0, r.status) << r.err;

    const std::u16string classKey = u"CLSID\\" + kClsid;
    const struct {
        std::u16string key, value, expected;
    } values[] = {
        {classKey, u"", u"QDXAdapter Class"},
        {classKey, u"AppID", kAppId},
        {classKey + u"\\ProgID", u"", u"BNQDXAdapter.QDXAdapter.1"},
        {classKey + u"\\VersionIndependentProgID", u"", u"BNQDXAdapter.QDXAdapter"},
        {classKey + u"\\InprocServer32", u"", bn::com::utf8ToUtf16(componentPath())},
        {classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {classKey + u"\\TypeLib", u"", kLibId},
        {u"BNQDXAdapter.QDXAdapter.1", u"", u"QDXAdapter Class"},
        {u"BNQDXAdapter.QDXAdapter.1\\CLSID", u"", kClsid},
        {u"BNQDXAdapter.QDXAdapter", u"", u"QDXAdapter Class"},
        {u"BNQDXAdapter.QDXAdapter\\CLSID", u"", kClsid},
        {u"BNQDXAdapter.QDXAdapter\\CurVer", u"", u"BNQDXAdapter.QDXAdapter.1"},
        {u"AppID\\" + kAppId, u"", u"BNQDXAdapter"},
        {u"AppID\\BNQDXAdapter.DLL", u"AppID", kAppId},
        {u"TypeLib\\" + kLibId + u"\\1.0", u"", u"BNQDXAdapter 1.0 Type Library"},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.expected, valueOf(HKEY_CLASSES_ROOT, v.key, v.value)) << bn::com::utf16ToUtf8(v.key);
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));

    // The discovery key is empty: no values, no subkeys.
    reg::Key discovery;
    ASSERT_EQ(ERROR_SUCCESS, discovery.open(HKEY_LOCAL_MACHINE, kDiscovery));
    std::vector<std::u16string> below;
    discovery.enumSubkeys(below);
    EXPECT_TRUE(below.empty());
    std::u16string none;
    EXPECT_NE(ERROR_SUCCESS, discovery.queryString(u"", none));
    discovery.close();

    ASSERT_EQ(0, runProgram("bnregsvr", {"-u", componentPath()}).status);
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kAdapters)) << "the adapters' key stays";
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kDiscovery));
    for (const std::u16string& gone :
         {u"CLSID\\" + kClsid, std::u16string(u"BNQDXAdapter.QDXAdapter.1"), std::u16string(u"BNQDXAdapter.QDXAdapter"),
          u"AppID\\" + kAppId, std::u16string(u"AppID\\BNQDXAdapter.DLL"), u"TypeLib\\" + kLibId})
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << bn::com::utf16ToUtf8(gone);
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"CLSID"));
}

// bndoc finds adapters as the main program does; a converted QDX map is a native document with the
// same topics, and the QDX adapter will not write one back.
TEST_F(QdxTest, BndocDumpsAndConvertsQdxDocuments)
{
    const std::string qdx = Write(qdxDocument(R"(<branch text="Child" priority="2" resources="Ann"
        notesrtftag="{\rtf1 n}"><branch text="Grandchild" startdate="2005-04-03"/></branch>)",
                                              R"(text="Top" fontname="Tahoma" fontsize="16" fontbold="True")"));

    const ProcessRun dump = runProgram("bndoc", {"dump", qdx});
    ASSERT_EQ(0, dump.status) << dump.err;
    EXPECT_NE(std::string::npos, dump.out.find("\"Grandchild\""));

    ASSERT_EQ(S_OK, Open(qdx));
    EXPECT_EQ(Dump(), dump.out) << "bndoc reads as the adapter in process does";

    const ProcessRun convert = runProgram("bndoc", {"convert", qdx, PathOf("map.bnp")});
    ASSERT_EQ(0, convert.status) << convert.err;
    EXPECT_EQ(dump.out, DumpOfFile(PathOf("map.bnp")));

    const ProcessRun back = runProgram("bndoc", {"convert", PathOf("map.bnp"), PathOf("back.qdx")});
    EXPECT_EQ(1, back.status);
    EXPECT_NE(std::string::npos, back.err.find("can only be imported")) << back.err;
    EXPECT_FALSE(std::filesystem::exists(PathOf("back.qdx")));

    writeText(PathOf("broken.qdx"), "<branch");
    const ProcessRun broken = runProgram("bndoc", {"dump", PathOf("broken.qdx")});
    EXPECT_EQ(1, broken.status);
    EXPECT_NE(std::string::npos, broken.err.find("not well-formed")) << broken.err;
}

} // namespace
} // namespace bn::test
