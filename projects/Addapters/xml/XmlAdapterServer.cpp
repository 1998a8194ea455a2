// The BNXmlAdapter in-process server: the class object of XmlAdapter and the registration that makes
// the main program find the adapter (the empty key named after the ProgID under
// HKLM\SOFTWARE\BN\Brennic\Adapters), with the AppID and the adapter's type library.
#include "Addapters/xml/CXmlAdapter.h"
#include "Addapters/xml/XmlAdapterScripts.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/Guid.h"
#include "platform/registry/Registrar.h"
#include "typelib/BNXmlAdapter.h"

#include <filesystem>

#define BN_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

constexpr GUID kAppID = {0xBE27CCEC, 0x4AB2, 0x4517, {0xB1, 0xBD, 0x2A, 0x7A, 0xF6, 0x3E, 0xA3, 0x60}};

// A registrar that knows this module's path, its folder and the AppID.
bool prepare(bn::reg::Registrar& registrar)
{
    const std::u16string module = bn::reg::Registrar::modulePath(reinterpret_cast<const void*>(&prepare));
    if (module.empty()) return false;
    registrar.addReplacement("MODULE", module);
    registrar.addReplacement("MODULEDIR", std::filesystem::path(module).parent_path().u16string());
    registrar.addReplacement("APPID", bn::com::guidToString(kAppID));
    return true;
}

} // namespace

BN_EXPORT HRESULT DllCanUnloadNow()
{
    return bn::com::Module::canUnloadNow();
}

BN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (clsid == CLSID_XmlAdapter) return bn::com::getClassObject<CXmlAdapter>(riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

BN_EXPORT HRESULT DllRegisterServer()
{
    bn::reg::Registrar registrar;
    if (!prepare(registrar)) return E_UNEXPECTED;
    HRESULT hr = registrar.registerScript(kXmlAdapterAppIdScript);
    if (SUCCEEDED(hr)) hr = registrar.registerScript(kXmlAdapterClassScript);
    if (SUCCEEDED(hr)) hr = registrar.registerScript(bn::typelib::BNXmlAdapterLib::registrationScript());
    return hr;
}

BN_EXPORT HRESULT DllUnregisterServer()
{
    bn::reg::Registrar registrar;
    if (!prepare(registrar)) return E_UNEXPECTED;
    // Everything is removed that can be; the first failure is reported.
    const HRESULT results[] = {
        registrar.unregisterScript(kXmlAdapterClassScript),
        registrar.unregisterScript(bn::typelib::BNXmlAdapterLib::registrationScript()),
        registrar.unregisterScript(kXmlAdapterAppIdScript),
    };
    for (const HRESULT hr : results)
        if (FAILED(hr)) return hr;
    return S_OK;
}
