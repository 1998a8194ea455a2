// The four entry points of an in-process server, written once. A component lists the classes it
// serves and says how it registers; BN_INPROC_SERVER defines DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer from that:
//
//   const bn::reg::ServedClass kClasses[] = {{&CLSID_Thing, bn::reg::classObject<CThing>}};
//   HRESULT registration(bn::reg::Registrar& registrar, bool install)
//   {
//       registrar.addReplacement("APPID", kAppId);
//       return install ? registrar.registerScripts({kAppIdScript, kClassScript})
//                      : registrar.unregisterScripts({kClassScript, kAppIdScript});
//   }
//   BN_INPROC_SERVER(kClasses, registration)
//
// The registrar handed to the registration already replaces %MODULE% (the component's own path)
// and %MODULEDIR% (its folder).
#pragma once
#include "platform/com/ClassFactory.h"
#include "platform/registry/Registrar.h"
#include "platform/win/ModuleHandle.h"

#include <span>

namespace bn::reg
{

// Makes the class object of `clsid` and answers `riid` of it.
using ClassObjectGetter = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);

struct ServedClass {
    const CLSID* clsid; // nullptr: every class registered with this module
    ClassObjectGetter get;
};

// The class object of T, made with its default constructor.
template <class T> HRESULT classObject(REFCLSID, REFIID riid, void** ppv)
{
    return com::getClassObject<T>(riid, ppv);
}

// Writes (install) or removes the component's registration with a registrar prepared for it.
using ServerRegistration = HRESULT (*)(Registrar& registrar, bool install);

// Hidden, like com::Module: every component compiles its own copy, so the address that finds the
// module's path lies in the component itself and not in whichever module loaded first.
class __attribute__((visibility("hidden"))) InprocServer
{
  public:
    static HRESULT getClassObject(std::span<const ServedClass> classes, REFCLSID clsid, REFIID riid, void** ppv)
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        for (const ServedClass& served : classes)
            if (!served.clsid || *served.clsid == clsid) return served.get(clsid, riid, ppv);
        return CLASS_E_CLASSNOTAVAILABLE;
    }

    // The component's own module handle (its HINSTANCE), for the pictures it hands the program.
    static DWORD moduleHandle() { return win::moduleHandleOf(reinterpret_cast<const void*>(&runRegistration)); }

    static HRESULT runRegistration(ServerRegistration registration, bool install)
    {
        const std::u16string module = Registrar::modulePath(reinterpret_cast<const void*>(&runRegistration));
        if (module.empty()) return E_UNEXPECTED;
        Registrar registrar;
        registrar.setModule(module);
        return registration(registrar, install);
    }
};

} // namespace bn::reg

#define BN_INPROC_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the four exports from a table of ServedClass and a ServerRegistration.
#define BN_INPROC_SERVER(classes, registration)                                                                        \
    BN_INPROC_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)                                \
    {                                                                                                                  \
        return ::bn::reg::InprocServer::getClassObject(classes, clsid, riid, ppv);                                     \
    }                                                                                                                  \
    BN_INPROC_EXPORT HRESULT DllCanUnloadNow()                                                                         \
    {                                                                                                                  \
        return ::bn::com::Module::canUnloadNow();                                                                      \
    }                                                                                                                  \
    BN_INPROC_EXPORT HRESULT DllRegisterServer()                                                                       \
    {                                                                                                                  \
        return ::bn::reg::InprocServer::runRegistration(registration, true);                                           \
    }                                                                                                                  \
    BN_INPROC_EXPORT HRESULT DllUnregisterServer()                                                                     \
    {                                                                                                                  \
        return ::bn::reg::InprocServer::runRegistration(registration, false);                                          \
    }
