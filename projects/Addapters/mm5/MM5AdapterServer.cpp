// The BNMMAdapter in-process server: the class object of the MindManager 5 adapter and the
// registration that makes the main program find it (the empty key named after the ProgID under
// HKLM\SOFTWARE\BN\Brennic\Adapters), with the AppID it shares with the MindManager 6 adapter and the
// adapter's type library.
#include "Addapters/mm5/MM5AdapterScripts.h"
#include "Addapters/mm5/MindManagerAdapter.h"
#include "platform/com/Guid.h"
#include "platform/registry/InprocServer.h"
#include "typelib/BNMMAdapter.h"

namespace
{

constexpr GUID kAppID = {0x1F299FAE, 0x0D3A, 0x4201, {0xAB, 0xCD, 0xD2, 0x0F, 0x03, 0x2C, 0x6E, 0x32}};

const bn::reg::ServedClass kClasses[] = {{&CLSID_BNMMx5Adapter, bn::reg::classObject<MindManagerAdapter>}};

// The AppID, then the class, then the type library; unregistering removes the class and the library
// before the AppID, whose key stays for the other MindManager adapter.
HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("APPID", bn::com::guidToString(kAppID));
    const std::string_view library = bn::typelib::BNMMAdapterLib::registrationScript();
    return install ? registrar.registerScripts({kMM5AdapterAppIdScript, kMM5AdapterClassScript, library})
                   : registrar.unregisterScripts({kMM5AdapterClassScript, library, kMM5AdapterAppIdScript});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
