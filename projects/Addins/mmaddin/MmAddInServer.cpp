// The in-process server of the add-in, BNMm5AddIn.so or BNMm6AddIn.so: the class object of the
// add-in and the registration that makes the editor load it at its start (the add-in key under
// HKLM\SOFTWARE\Mindjet\MindManager\<version>\AddIns), with the AppID and the type library.
#include "Addins/mmaddin/CMmAddIn.h"
#include "Addins/mmaddin/MmAddInScripts.h"
#include "platform/registry/InprocServer.h"

#if BN_MM_VERSION == 5
#include "typelib/BNMm5AddIn.h"
#else
#include "typelib/BNMm6AddIn.h"
#endif

namespace
{

#if BN_MM_VERSION == 5
constexpr const char16_t* kAppId = u"{EF8EF942-145B-4338-9AD7-9024E728FF7A}";
const CLSID& kClsid = CLSID_Mm5AddIn;
const char* LibraryScript() { return bn::typelib::BNMm5AddInLib::registrationScript(); }
#else
constexpr const char16_t* kAppId = u"{514948B3-1244-4a3c-ABA0-F7A2821822E6}"; // its case as registered
const CLSID& kClsid = CLSID_Mm6AddIn;
const char* LibraryScript() { return bn::typelib::BNMm6AddInLib::registrationScript(); }
#endif

// What the editor's add-in manager shows: two lines, each ended by a line break.
constexpr const char16_t* kDescription = u"Brennic document synchronization\n"
                                         u"Exports or synchronizes Mindjet MindManager maps to Brennic documents.\n";

const bn::reg::ServedClass kClasses[] = {{&kClsid, bn::reg::classObject<CMmAddIn>}};

// The AppID and the add-in key, then the class, then the type library; unregistering goes the
// other way.
HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("APPID", kAppId);
    registrar.addReplacement("DESCRIPTION", kDescription);
    const std::string_view library = LibraryScript();
    return install ? registrar.registerScripts({kMmAddInAppIdScript, kMmAddInClassScript, library})
                   : registrar.unregisterScripts({kMmAddInClassScript, library, kMmAddInAppIdScript});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
