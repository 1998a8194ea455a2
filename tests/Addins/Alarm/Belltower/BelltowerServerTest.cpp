// The component Belltower.so: the keys its registration adds and removes.
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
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

const std::u16string kClsid = u"{F1ECB7D8-6C31-4A11-B14C-8733AFFF8308}";
const std::u16string kAppId = u"{E0F46B4C-F079-436F-B017-DAEA617C3DDC}";
const std::u16string kLibId = u"{964679EA-A55E-4A25-BCAD-38BFA722A53C}";
const std::u16string kAddIn = u"SOFTWARE\\BN\\Brennic\\AddIns\\Belltower.Alarm.1";

std::string ComponentPath()
{
    return fs::canonical(binDir() + "/Belltower.so").string();
}

using BelltowerServer = RegistryTest;

TEST_F(BelltowerServer, RegistrationAddsAndRemovesExactlyItsKeys)
{
    const ProcessRun r = runProgram("bnregsvr", {ComponentPath()});
    ASSERT_EQ(0, r.status) << r.err;
    const std::u16string classKey = u"CLSID\\" + kClsid;
    EXPECT_EQ(u"Alarm Class", valueOf(HKEY_CLASSES_ROOT, classKey));
    EXPECT_EQ(bn::com::utf8ToUtf16(ComponentPath()), valueOf(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32"));
    EXPECT_EQ(u"Apartment", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"ThreadingModel"));
    EXPECT_EQ(kAppId, valueOf(HKEY_CLASSES_ROOT, classKey, u"AppID"));
    EXPECT_EQ(u"Belltower.Alarm.1", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\ProgID"));
    EXPECT_EQ(u"Belltower.Alarm", valueOf(HKEY_CLASSES_ROOT, classKey + u"\\VersionIndependentProgID"));
    EXPECT_EQ(kLibId, valueOf(HKEY_CLASSES_ROOT, classKey + u"\\TypeLib"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, classKey + u"\\Programmable"));
    EXPECT_EQ(kClsid, valueOf(HKEY_CLASSES_ROOT, u"Belltower.Alarm.1\\CLSID"));
    EXPECT_EQ(u"Belltower.Alarm.1", valueOf(HKEY_CLASSES_ROOT, u"Belltower.Alarm\\CurVer"));
    EXPECT_EQ(u"Belltower", valueOf(HKEY_CLASSES_ROOT, u"AppID\\" + kAppId));
    EXPECT_EQ(kAppId, valueOf(HKEY_CLASSES_ROOT, u"AppID\\Belltower.DLL", u"AppID"));
    EXPECT_EQ(u"Belltower 1.0 Type Library", valueOf(HKEY_CLASSES_ROOT, u"TypeLib\\" + kLibId + u"\\1.0"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kAddIn));
    // The host opens its list as "Addins": names ignore case.
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Addins\\Belltower.Alarm.1"));

    const ProcessRun u = runProgram("bnregsvr", {"-u", ComponentPath()});
    ASSERT_EQ(0, u.status) << u.err;
    for (const std::u16string& gone : {classKey, std::u16string(u"Belltower.Alarm.1"), std::u16string(u"Belltower.Alarm"),
                                       u"AppID\\" + kAppId, std::u16string(u"AppID\\Belltower.DLL"), u"TypeLib\\" + kLibId})
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << bn::com::utf16ToUtf8(gone);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kAddIn));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\AddIns")) << "the shared parents stay";
}

} // namespace
} // namespace bn::test
