// Activation of classes: ProgID and CLSID lookup in the registry, in-process servers loaded with
// dlopen, local servers started as processes (out-of-process layer).
#pragma once
#include "platform/com/Unknown.h"

BN_COM_API HRESULT CoInitialize(void* reserved);
BN_COM_API HRESULT CoInitializeEx(void* reserved, DWORD coInit);
BN_COM_API void CoUninitialize();
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

BN_COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);  // follows CurVer
BN_COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId); // caller frees with CoTaskMemFree
BN_COM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* reserved, REFIID riid, void** ppv);
BN_COM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv);
// Unloads in-process servers whose DllCanUnloadNow answers S_OK.
BN_COM_API void CoFreeUnusedLibraries();

namespace bn::com
{
// Loads the in-process server registered for the class ahead of its first activation, on any
// thread, so that the activation finds it loaded; a class without one, or one that cannot be
// loaded, is passed over in silence (its activation reports it).
BN_COM_API void preloadInprocServer(REFCLSID clsid);
} // namespace bn::com

// The entry points an in-process server exports (extern "C", found with dlsym).
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
