// The main program's registration: its two scripts and the type library's, registered into an empty
// registry and unregistered again.
#include "typelib/Brennic.h"
#include "platform/com/Bstr.h"
#include "platform/registry/Key.h"
#include "platform/registry/Registrar.h"
#include "support/TempRegistry.h"

#include <algorithm>
#include <gtest/gtest.h>

using bn::reg::Key;
using bn::test::keyExists;
using bn::test::valueOf;

namespace {

std::string readScript(const char* name)
{
    const std::string text = bn::test::readFile(std::string(BN_BRENNIC_RES_DIR) + "/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return text;
}

// Subkey names as stored, sorted, to compare their exact case.
std::vector<std::u16string> subkeys(HKEY root, const std::u16string& path)
{
    Key key;
    std::vector<std::u16string> names;
    if (key.open(root, path) == ERROR_SUCCESS) key.enumSubkeys(names);
    std::sort(names.begin(), names.end());
    return names;
}

const std::u16string kClsid = u"CLSID\\{EBD7EC34-5401-43C5-B78D-C7C801D4734A}";
const std::u16string kAppId = u"{ACE22CBD-EFEB-4F27-8C83-85A2F16C0C4D}";
const std::u16string kLibrary = u"TypeLib\\{A39C4A02-B95F-444B-908E-99561CF0F3DE}\\1.0";
const std::u16string kModule = u"/opt/brennic/Brennic";

class Registration : public bn::test::RegistryTest {
protected:
    void SetUp() override
    {
        registrar.setModule(kModule); // %MODULEDIR% is /opt/brennic
        registrar.addReplacement("APPID", kAppId);
    }

    void runAll(bool install)
    {
        for (const std::string& script : scripts) {
            const HRESULT hr = install ? registrar.registerScript(script) : registrar.unregisterScript(script);
            ASSERT_EQ(hr, S_OK) << registrar.lastError();
        }
    }

    bn::reg::Registrar registrar;
    const std::vector<std::string> scripts = {readScript("Brennic.rgs"), readScript("BNApplication.rgs"),
                                              bn::typelib::Brennic::registrationScript()};
};

TEST_F(Registration, WritesTheServerAndLibraryKeys)
{
    // Left by an older install: the class key is replaced whole, so none of it survives.
    for (const std::u16string& stale : {kClsid + u"\\InprocServer32", kClsid + u"\\Programmable\\Old"}) {
        Key key;
        ASSERT_EQ(key.create(HKEY_CLASSES_ROOT, stale), ERROR_SUCCESS);
    }
    runAll(true);

    for (const char16_t* progId : {u"Brennic_C.BNApplication.1", u"Brennic_C.BNApplication"}) {
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, progId), u"BNApplication Class");
        EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, std::u16string(progId) + u"\\CLSID"),
                  u"{EBD7EC34-5401-43C5-B78D-C7C801D4734A}");
    }
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"Brennic_C.BNApplication\\CurVer"), u"Brennic_C.BNApplication.1");

    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid), u"BNApplication Class");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid, u"AppID"), kAppId);
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT, kClsid),
              (std::vector<std::u16string>{u"LocalServer32", u"ProgID", u"Programmable", u"TypeLib",
                                           u"VersionIndependentProgID"}));
    EXPECT_TRUE(subkeys(HKEY_CLASSES_ROOT, kClsid + u"\\Programmable").empty());
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid + u"\\LocalServer32"), kModule);
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid + u"\\ProgID"), u"Brennic_C.BNApplication.1");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid + u"\\VersionIndependentProgID"), u"Brennic_C.BNApplication");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid + u"\\TypeLib"), u"{A39C4A02-B95F-444b-908E-99561CF0F3DE}");

    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"AppID\\" + kAppId), u"Brennic_C");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"AppID\\Brennic_C.EXE", u"AppID"), kAppId);
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT, u"AppID"), (std::vector<std::u16string>{u"Brennic_C.EXE", kAppId}));
    EXPECT_EQ(subkeys(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic"),
              (std::vector<std::u16string>{u"AddIns", u"Settings"}));

    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kLibrary), u"Brennic 1.0 Type Library");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kLibrary + u"\\409\\win32"), kModule);
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kLibrary + u"\\FLAGS"), u"0");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kLibrary + u"\\HELPDIR"), u"/opt/brennic");
    const std::u16string task = u"Interface\\{C455E720-7566-47B6-97EA-727042EAEFF3}";
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, task), u"ITask");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, task + u"\\TypeLib"), u"{A39C4A02-B95F-444B-908E-99561CF0F3DE}");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, task + u"\\TypeLib", u"Version"), u"1.0");
    EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT, u"Interface").size(), 21u);
}

TEST_F(Registration, UnregisteringKeepsTheSharedKeys)
{
    runAll(true);
    // Written later by other components below the kept keys.
    Key addIn;
    ASSERT_EQ(addIn.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\AddIns\\Belltower"), ERROR_SUCCESS);
    addIn.close();
    Key other;
    ASSERT_EQ(other.create(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-1111-2222-3333-444444444444}"), ERROR_SUCCESS);
    other.close();

    runAll(false);

    for (const std::u16string& gone :
         {std::u16string(u"Brennic_C.BNApplication.1"), std::u16string(u"Brennic_C.BNApplication"), kClsid,
          u"AppID\\" + kAppId, std::u16string(u"AppID\\Brennic_C.EXE"),
          std::u16string(u"TypeLib\\{A39C4A02-B95F-444B-908E-99561CF0F3DE}"),
          std::u16string(u"Interface\\{C455E720-7566-47B6-97EA-727042EAEFF3}")})
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, gone)) << bn::com::utf16ToUtf8(gone);
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"AppID"));
    EXPECT_TRUE(keyExists(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-1111-2222-3333-444444444444}"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\AddIns\\Belltower"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings"));

    // Registering again after an unregister gives the same keys.
    runAll(true);
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, kClsid + u"\\TypeLib"), u"{A39C4A02-B95F-444b-908E-99561CF0F3DE}");
}

} // namespace
