// The Belltower in-process server: the class object of Alarm and the registration that makes the
// main program load the add-in (the empty key named after the ProgID under
// HKLM\SOFTWARE\BN\Brennic\AddIns), with the AppID and the add-in's type library.
#include "Addins/Alarm/Belltower/BelltowerScripts.h"
#include "Addins/Alarm/Belltower/CAlarm.h"
#include "platform/com/Guid.h"
#include "platform/registry/InprocServer.h"
#include "typelib/Belltower.h"

namespace
{

constexpr GUID kAppID = {0xE0F46B4C, 0xF079, 0x436F, {0xB0, 0x17, 0xDA, 0xEA, 0x61, 0x7C, 0x3D, 0xDC}};

const bn::reg::ServedClass kClasses[] = {{&CLSID_Alarm, bn::reg::classObject<CAlarm>}};

// The AppID, then the class, then the type library; unregistering goes the other way.
HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("APPID", bn::com::guidToString(kAppID));
    const std::string_view library = bn::typelib::BelltowerLib::registrationScript();
    return install ? registrar.registerScripts({kAlarmAppIdScript, kAlarmClassScript, library})
                   : registrar.unregisterScripts({kAlarmClassScript, library, kAlarmAppIdScript});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
