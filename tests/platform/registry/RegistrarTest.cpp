#include "support/TempRegistry.h"

#include "platform/registry/Registrar.h"

#include <filesystem>

using bn::reg::Key;
using bn::reg::Registrar;
using bn::test::keyExists;
using bn::test::valueOf;

namespace {

constexpr const char* kScript = R"(HKCU
{
    NoRemove Software
    {
        ForceRemove 'Brennic Applications' = s 'Apps at %%100'
        {
            val Count = d '10'
            val Mask = d '0x0000FF00'
            Module = s '%MODULE%'
        }
        NoRemove Shared
        {
            val Owner = s '%NAME%'
            Settings { val Level = d '3' }
        }
        Delete Obsolete
    }
}
HKEY_LOCAL_MACHINE { NoRemove SOFTWARE { Machine = s 'it''s here' } }
)";

DWORD dwordOf(HKEY root, const std::u16string& path, const std::u16string& name)
{
    Key key;
    DWORD value = 0xDEAD;
    if (key.open(root, path) == ERROR_SUCCESS) key.queryDword(name, value);
    return value;
}

} // namespace

using RegistrarRun = bn::test::RegistryTest;

TEST_F(RegistrarRun, RegistersAndUnregistersAScript)
{
    // Left-overs the script's flags must deal with.
    Key stale, obsolete, shared;
    ASSERT_EQ(stale.create(HKEY_CURRENT_USER, u"Software\\Brennic Applications\\Stale"), ERROR_SUCCESS);
    ASSERT_EQ(obsolete.create(HKEY_CURRENT_USER, u"Software\\Obsolete\\Deep"), ERROR_SUCCESS);
    ASSERT_EQ(shared.create(HKEY_CURRENT_USER, u"Software\\Shared"), ERROR_SUCCESS);
    ASSERT_EQ(shared.setString(u"Foreign", u"kept"), ERROR_SUCCESS);

    Registrar registrar;
    // Replacements are data: a quote in one does not end the quoted text it lands in.
    registrar.addReplacement("MODULE", u"/opt/o'neil/lib.so");
    registrar.addReplacement("NAME", u"} HKLM {");
    ASSERT_EQ(registrar.registerScript(kScript), S_OK) << registrar.lastError();

    const std::u16string apps = u"Software\\Brennic Applications";
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, apps, u""), u"Apps at %100");
    EXPECT_EQ(dwordOf(HKEY_CURRENT_USER, apps, u"Count"), 10u);
    EXPECT_EQ(dwordOf(HKEY_CURRENT_USER, apps, u"Mask"), 0xFF00u);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, apps + u"\\Module", u""), u"/opt/o'neil/lib.so");
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, apps + u"\\Stale")) << "ForceRemove clears the key first";
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Obsolete")) << "Delete removes the key";
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Shared", u"Owner"), u"} HKLM {");
    EXPECT_EQ(dwordOf(HKEY_CURRENT_USER, u"Software\\Shared\\Settings", u"Level"), 3u);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Machine", u""), u"it's here");

    // Keys added later below a removable key go with it.
    Key added;
    ASSERT_EQ(added.create(HKEY_CURRENT_USER, apps + u"\\AddedLater"), ERROR_SUCCESS);
    added.close();
    ASSERT_EQ(registrar.unregisterScript(kScript), S_OK) << registrar.lastError();
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, apps));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Shared\\Settings"));
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Shared", u"Owner"), u"<missing>");
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Shared", u"Foreign"), u"kept") << "NoRemove keeps the key";
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Machine"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE"));

    // Unregistering what is not there is not an error.
    EXPECT_EQ(registrar.unregisterScript(kScript), S_OK);
}

TEST_F(RegistrarRun, SyntaxErrorsNameTheLineAndChangeNothing)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"HKCR\n{\n  Foo = s 'x'\n", "line 3: '}' missing for the '{' of line 2"},
        {"HKCR\n{\n  val Foo = s 'x'\n}", "line 3: a named value must be inside a key"},
        {"HKCR { Foo = q 'x' }", "line 1: unknown value type 'q'"},
        {"HKCR {\n Foo = s x }", "line 2: the value must be quoted"},
        {"HKCR {\n\n Foo = s '%MISSING%' }", "line 3: no replacement for %MISSING%"},
        {"HKXX { Foo }", "line 1: unknown root key 'HKXX'"},
        {"HKCR { Foo = d 'ten' }", "line 1: 'ten' is not a 32-bit number"},
        {"HKCR { Foo = s 'open }", "line 1: the quoted text is not closed"},
        {"HKCR\n{ Good = s 'a' }\nHKCU {\n = s 'b' }", "line 4: a key name expected, found '='"},
    };
    Registrar registrar;
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(registrar.registerScript(c.script), E_INVALIDARG) << c.script;
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(registrar.lastError().find(c.message), std::string::npos)
            << c.script << "\n-> " << registrar.lastError();
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    }
    EXPECT_FALSE(std::filesystem::exists(registry.hivePath("HKEY_CLASSES_ROOT")));
    EXPECT_FALSE(std::filesystem::exists(registry.hivePath("HKEY_LOCAL_MACHINE")));
}

TEST_F(RegistrarRun, ScriptListsStopWhenRegisteringAndGoOnWhenUnregistering)
{
    constexpr const char* kFirst = "HKCU { NoRemove Software { First = s '%MODULEDIR%' } }";
    constexpr const char* kBroken = "HKCU { NoRemove Software { Broken = s '%MISSING%' } }";
    constexpr const char* kLast = "HKCU { NoRemove Software { Last = s '%MODULE%' } }";
    Registrar registrar;
    registrar.setModule(u"/opt/brennic/lib/Thing.so");
    testing::internal::CaptureStderr();

    EXPECT_EQ(registrar.registerScripts({kFirst, kBroken, kLast}), E_INVALIDARG);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\First"), u"/opt/brennic/lib");
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Last")) << "registering stops at the failure";

    ASSERT_EQ(registrar.registerScripts({kLast}), S_OK);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Last"), u"/opt/brennic/lib/Thing.so");
    EXPECT_EQ(registrar.unregisterScripts({kFirst, kBroken, kLast}), E_INVALIDARG);
    EXPECT_NE(registrar.lastError().find("%MISSING%"), std::string::npos) << registrar.lastError();
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\First"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Last")) << "unregistering goes on after the failure";
    testing::internal::GetCapturedStderr();
}

TEST_F(RegistrarRun, UnregisteringGoesOnPastAKeyThatCannotBeRemoved)
{
    // The first key of the script lies only in the read-only machine layer.
    constexpr const char* kScript = "HKLM { NoRemove SOFTWARE { Held { val V = s 'x' } Free { val V = s 'y' } } }";
    registry.writeMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Held]\n\"V\"=\"machine\"\n");
    Registrar registrar;
    ASSERT_EQ(registrar.registerScript("HKLM { NoRemove SOFTWARE { Free { val V = s 'y' } } }"), S_OK);

    EXPECT_EQ(registrar.unregisterScript(kScript), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_NE(registrar.lastError().find("Held"), std::string::npos) << registrar.lastError();
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Free")) << "the key after the failure is removed too";
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Held", u"V"), u"machine");
}
