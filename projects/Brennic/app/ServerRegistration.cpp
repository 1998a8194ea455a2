#include "Brennic/app/ServerRegistration.h"

#include "Brennic/app/RegistryScripts.h"
#include "platform/registry/Registrar.h"
#include "typelib/Brennic.h"

namespace
{

constexpr char16_t kAppId[] = u"{ACE22CBD-EFEB-4F27-8C83-85A2F16C0C4D}";

// The program's keys, then the class, then the type library; unregistering removes the class and
// the library before the program's keys.
HRESULT Run(const std::u16string& module, bool install, std::string* error)
{
    bn::reg::Registrar registrar;
    registrar.setModule(module);
    registrar.addReplacement("APPID", kAppId);
    const std::string_view library = bn::typelib::Brennic::registrationScript();
    const HRESULT hr = install ? registrar.registerScripts({g_szBrennicScript, g_szBNApplicationScript, library})
                               : registrar.unregisterScripts({g_szBNApplicationScript, library, g_szBrennicScript});
    if (error) *error = registrar.lastError();
    return hr;
}

} // namespace

HRESULT RegisterServer(const std::u16string& module, std::string* error)
{
    return Run(module, true, error);
}

HRESULT UnregisterServer(const std::u16string& module, std::string* error)
{
    return Run(module, false, error);
}
