// The components BNMm5AddIn.so and BNMm6AddIn.so: the keys their registration writes and removes,
// both side by side, and the editor's add-in keys they leave to the editor.
#include "platform/com/Bstr.h"
#include "platform/registry/Key.h"
#include "support/Processes.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"

#include <filesystem>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;

// One registration build. curVerOnVersioned tells whether the versioned ProgID also gets a CurVer
// key naming itself: true for the version 6 build, false for version 5.
struct Build {
    const char* file;
    std::u16string clsid, appId, libId, version, progId, viProgId, description, name, addInKey;
    bool curVerOnVersioned;
};

// Entry 0 is the version 5 build and entry 1 the version 6 build. The unregister loop relies on
// this order to check that the version 6 keys survive the version 5 removal.
const Build kBuilds[] = {
    {"BNMm5AddIn.so", u"{F8CA4222-C315-4CB2-BCA0-1651034CF752}", u"{EF8EF942-145B-4338-9AD7-9024E728FF7A}",
     u"{CEA7FB60-4F10-4517-9A7C-61EF340DBFE5}", u"1.0", u"BNMm5AddIn.Mm5AddIn.1", u"BNMm5AddIn.Mm5AddIn",
     u"Mm5AddIn Class", u"BNMm5AddIn", u"SOFTWARE\\Mindjet\\MindManager\\5\\AddIns\\BNMm5AddIn.Mm5AddIn.1", false},
    {"BNMm6AddIn.so", u"{7AA8CFCD-FB30-4360-AFDC-FFBBA873F9C7}", u"{514948B3-1244-4a3c-ABA0-F7A2821822E6}",
     u"{E819B78F-53FE-43E5-BE08-4D3AC162150C}", u"2.0", u"BNMm6AddIn.Mm6AddIn.2", u"BNMm6AddIn.Mm6AddIn",
     u"Mm6AddIn Class", u"BNMm6AddIn", u"SOFTWARE\\Mindjet\\MindManager\\6\\AddIns\\BNMm6AddIn.Mm6AddIn.2", true},
};

// fs::canonical resolves the path to the one the registration is compared with, and throws if the
// module file is missing.
std::string PathOf(const Build& build)
{
    return fs::canonical(binDir() + "/" + build.file).string();
}

// Returns nullopt when the key under HKEY_LOCAL_MACHINE cannot be opened or the value cannot be
// read as a DWORD. A missing value then fails the comparisons with 0u and 2u.
std::optional<DWORD> NumberOf(const std::u16string& path, const std::u16string& name)
{
    reg::Key key;
    DWORD value = 0;
    if (key.open(HKEY_LOCAL_MACHINE, path) != ERROR_SUCCESS || key.queryDword(name, value) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

using MmAddInServer = RegistryTest;

TEST_F(MmAddInServer, BothBuildsRegisterSideBySideAndUnregisterOnlyTheirOwnKeys)
{
    // Both builds are registered before either is checked, so each check also shows that the
    // other's registration did not overwrite its keys.
    for (const Build& b : kBuilds) {
        const ProcessRun r = runProgram("bnregsvr", {PathOf(b)});
        ASSERT_EQ(0, r.status) << r.err;
    }
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.file);
        const std::u16string classKey = u"CLSID\\" + b.clsid;
        EXPECT_EQ(b.description, valueOf(HKEY_CLASSES_ROOT, classKey));
        EXPECT_EQ(com::utf8ToUtf16(PathOf(b)), valueOf(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32"));
        EXPECT_EQ(u"Apartment", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"ThreadingModel"));
        EXPECT_EQ(b.appId, valueOf(HKEY_CLASSES_ROOT, classKey, u"AppID"));
        EXPECT_EQ(b.progId, valueOf(HKEY_CLASSES_ROOT, classKey + u"\\ProgID"));
        EXPECT_EQ(b.viProgId, valueOf(HKEY_CLASSES_ROOT, classKey + u"\\VersionIndependentProgID"));
        EXPECT_EQ(b.libId, valueOf(HKEY_CLASSES_ROOT, classKey + u"\\TypeLib"));
        EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));
        EXPECT_EQ(b.description, valueOf(HKEY_CLASSES_ROOT, b.progId));
        EXPECT_EQ(b.clsid, valueOf(HKEY_CLASSES_ROOT, b.progId + u"\\CLSID"));
        // valueOf yields "<missing>" for an absent key, so the version 5 build must have no CurVer
        // under its versioned ProgID.
        EXPECT_EQ(b.curVerOnVersioned ? b.progId : u"<missing>", valueOf(HKEY_CLASSES_ROOT, b.progId + u"\\CurVer"));
        EXPECT_EQ(b.description, valueOf(HKEY_CLASSES_ROOT, b.viProgId));
        EXPECT_EQ(b.clsid, valueOf(HKEY_CLASSES_ROOT, b.viProgId + u"\\CLSID"));
        EXPECT_EQ(b.progId, valueOf(HKEY_CLASSES_ROOT, b.viProgId + u"\\CurVer"));
        EXPECT_EQ(b.name, valueOf(HKEY_CLASSES_ROOT, u"AppID\\" + b.appId));
        EXPECT_EQ(b.appId, valueOf(HKEY_CLASSES_ROOT, u"AppID\\" + b.name + u".DLL", u"AppID"));
        EXPECT_EQ(b.name + u" " + b.version + u" Type Library",
                  valueOf(HKEY_CLASSES_ROOT, u"TypeLib\\" + b.libId + u"\\" + b.version));
        EXPECT_EQ(u"Brennic", valueOf(HKEY_LOCAL_MACHINE, b.addInKey, u"FriendlyName"));
        EXPECT_EQ(u"Brennic document synchronization\nExports or synchronizes Mindjet MindManager maps to Brennic "
                  u"documents.\n",
                  valueOf(HKEY_LOCAL_MACHINE, b.addInKey, u"Description"));
        EXPECT_EQ(NumberOf(b.addInKey, u"CommandLineSafe"), 0u);
        EXPECT_EQ(NumberOf(b.addInKey, u"LoadBehavior"), 2u);
    }

    // Each goes without the other's keys, and the editor's own keys stay.
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.file);
        // Builds are unregistered in array order, version 5 first.
        const ProcessRun u = runProgram("bnregsvr", {"-u", PathOf(b)});
        ASSERT_EQ(0, u.status) << u.err;
        for (const std::u16string& gone : {u"CLSID\\" + b.clsid, b.progId, b.viProgId, u"AppID\\" + b.appId,
                                           u"AppID\\" + b.name + u".DLL", u"TypeLib\\" + b.libId})
            EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << com::utf16ToUtf8(gone);
        EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, b.addInKey));
        // Cutting at the last backslash gives the editor's AddIns key, for example
        // ...\MindManager\5\AddIns, which must outlive the add-in's own key.
        EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, b.addInKey.substr(0, b.addInKey.rfind(u'\\'))));
        // Only after the first removal is the other build still registered, so only then can its
        // add-in key and class description be checked.
        if (&b == &kBuilds[0]) {
            const Build& other = kBuilds[1];
            EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, other.addInKey));
            EXPECT_EQ(other.description, valueOf(HKEY_CLASSES_ROOT, u"CLSID\\" + other.clsid));
        }
    }
}

} // namespace
} // namespace bn::test
