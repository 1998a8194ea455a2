// The BNXmlAdapter in-process server: the class object of XmlAdapter and the registration that makes
// the main program find the adapter (the empty key named after the ProgID under
// HKLM\SOFTWARE\BN\Brennic\Adapters), with the AppID and the adapter's type library.
#include "Addapters/xml/CXmlAdapter.h"
#include "Addapters/xml/XmlAdapterScripts.h"
#include "platform/com/Guid.h"
#include "platform/registry/InprocServer.h"
#include "typelib/BNXmlAdapter.h"

namespace
{

constexpr GUID kAppID = {0xBE27CCEC, 0x4AB2, 0x4517, {0xB1, 0xBD, 0x2A, 0x7A, 0xF6, 0x3E, 0xA3, 0x60}};

const bn::reg::ServedClass kClasses[] = {{&CLSID_XmlAdapter, bn::reg::classObject<CXmlAdapter>}};

// The AppID, then the class, then the type library; unregistering removes the class and the library
// before the AppID, and everything that can be even after a failure.
HRESULT registration(bn::reg::Registrar& registrar, bool install)
{
    registrar.addReplacement("APPID", bn::com::guidToString(kAppID));
    const std::string_view library = bn::typelib::BNXmlAdapterLib::registrationScript();
    return install ? registrar.registerScripts({kXmlAdapterAppIdScript, kXmlAdapterClassScript, library})
                   : registrar.unregisterScripts({kXmlAdapterClassScript, library, kXmlAdapterAppIdScript});
}

} // namespace

BN_INPROC_SERVER(kClasses, registration)
