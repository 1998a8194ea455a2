// The BNQDXAdapter in-process server: the class object of QDXAdapter and the registration that makes
// the main program find the adapter (the empty key named after the ProgID under
// HKLM\SOFTWARE\BN\Brennic\Adapters), with the AppID and the adapter's type library.
#include "Addapters/qdx/CQDXAdapter.h"
#include "Addapters/qdx/QDXAdapterScripts.h"
#include "platform/com/Guid.h"
#include "platform/registry/InprocServer.h"
#include "typelib/BNQDXAdapter.h"

namespace
{

constexpr GUID kAppID = {0x8F063B9B, 0x0A09, 0x4B1D, {0x8B, 0xDF, 0x2E, 0xF8, 0xE7, 0xA7, 0x47, 0x71}};

const bn::reg::ServedClass kClasses[] = {{&CLSID_QDXAdapter, bn::reg::classObject<CQDXAdapter>}};

// The AppID, then the class, then the type library; unregistering removes the class and the library
// before the AppID.
HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("APPID", bn::com::guidToString(kAppID));
    const std::string_view library = bn::typelib::BNQDXAdapterLib::registrationScript();
    return install ? registrar.registerScripts({kQDXAdapterAppIdScript, kQDXAdapterClassScript, library})
                   : registrar.unregisterScripts({kQDXAdapterClassScript, library, kQDXAdapterAppIdScript});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
