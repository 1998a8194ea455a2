#include "Brennic/app/ServerRegistration.h"

#include "Brennic/app/RegistryScripts.h"
#include "platform/registry/Registrar.h"
#include "typelib/Brennic.h"

namespace
{

constexpr char16_t kAppId[] = u"{ACE22CBD-EFEB-4F27-8C83-85A2F16C0C4D}";

HRESULT Run(const std::u16string& module, bool install)
{
    bn::reg::Registrar registrar;
    registrar.setModule(module);
    registrar.addReplacement("APPID", kAppId);
    for (const char* script :
         {g_szBrennicScript, g_szBNApplicationScript, bn::typelib::Brennic::registrationScript()}) {
        const HRESULT hr = install ? registrar.registerScript(script) : registrar.unregisterScript(script);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

} // namespace

HRESULT RegisterServer(const std::u16string& module)
{
    return Run(module, true);
}

HRESULT UnregisterServer(const std::u16string& module)
{
    return Run(module, false);
}
