// Activation: ProgID and CLSID lookups in HKEY_CLASSES_ROOT, in-process servers through
// InprocServers, local servers through the activator the out-of-process layer installs.
#include "platform/com/Activation.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/registry/InprocServers.h"
#include "platform/registry/Key.h"
#include "platform/registry/LocalActivation.h"
#include "platform/registry/Node.h"

#include <atomic>
#include <cstring>
#include <optional>

using bn::reg::Key;

namespace {

// Apartments are not modelled; the count only pairs CoInitialize with CoUninitialize per thread.
thread_local int initCount = 0;
std::atomic<bn::com::LocalServerActivator> localActivator{nullptr};
constexpr int kMaxCurVerHops = 8; // a CurVer chain longer than this is taken as a loop

// The module registered as the class's in-process server; empty when there is none, with the
// registry's answer in `result`.
std::u16string inprocServerPath(REFCLSID clsid, LONG& result)
{
    Key key;
    result = key.open(HKEY_CLASSES_ROOT, u"CLSID\\" + bn::com::guidToString(clsid) + u"\\InprocServer32");
    std::u16string path;
    if (result != ERROR_SUCCESS || key.queryString(u"", path) != ERROR_SUCCESS) return {};
    return path;
}

std::optional<CLSID> clsidOfProgId(const std::u16string& progId, int hops)
{
    Key key;
    if (key.open(HKEY_CLASSES_ROOT, progId) != ERROR_SUCCESS) return std::nullopt;
    // The version-independent ProgID names the current version; its own CLSID is the fallback.
    Key curVer;
    std::u16string current;
    if (hops < kMaxCurVerHops && curVer.open(key.handle(), u"CurVer") == ERROR_SUCCESS &&
        curVer.queryString(u"", current) == ERROR_SUCCESS && !current.empty() &&
        current.find(u'\\') == std::u16string::npos && !bn::reg::sameName(current, progId)) {
        if (auto clsid = clsidOfProgId(current, hops + 1)) return clsid;
    }
    Key clsidKey;
    std::u16string text;
    if (clsidKey.open(key.handle(), u"CLSID") != ERROR_SUCCESS || clsidKey.queryString(u"", text) != ERROR_SUCCESS)
        return std::nullopt;
    return bn::com::guidFromString(text);
}

} // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void*, DWORD) { return initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    if (initCount > 0) --initCount;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid) return E_INVALIDARG;
    const std::u16string id(progId);
    if (!id.empty() && id.front() == u'{') {
        const auto guid = bn::com::guidFromString(id);
        if (!guid) return CO_E_CLASSSTRING;
        *clsid = *guid;
        return S_OK;
    }
    // A backslash would reach into the keys below a ProgID.
    if (id.empty() || id.find(u'\\') != std::u16string::npos) return CO_E_CLASSSTRING;
    const auto found = clsidOfProgId(id, 0);
    if (!found) return CO_E_CLASSSTRING;
    *clsid = *found;
    return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId) return E_INVALIDARG;
    *progId = nullptr;
    Key key;
    std::u16string text;
    if (key.open(HKEY_CLASSES_ROOT, u"CLSID\\" + bn::com::guidToString(clsid) + u"\\ProgID") != ERROR_SUCCESS ||
        key.queryString(u"", text) != ERROR_SUCCESS || text.empty())
        return REGDB_E_CLASSNOTREG;
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!out) return E_OUTOFMEMORY;
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
    *progId = out;
    return S_OK;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void*, REFIID riid, void** ppv)
{
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (clsctx & CLSCTX_INPROC_SERVER) {
        LONG r = ERROR_SUCCESS;
        const std::u16string path = inprocServerPath(clsid, r);
        if (r == ERROR_BADDB) return REGDB_E_READREGDB;
        if (!path.empty())
            return bn::com::InprocServers::instance().getClassObject(bn::com::utf16ToUtf8(path), clsid, riid, ppv);
    }
    if (clsctx & CLSCTX_LOCAL_SERVER)
        if (const auto activator = localActivator.load()) return activator(clsid, clsctx, riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = CoGetClassObject(clsid, clsctx, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    factory->Release();
    return hr;
}

void CoFreeUnusedLibraries() { bn::com::InprocServers::instance().freeUnused(); }

namespace bn::com {

LocalServerActivator setLocalServerActivator(LocalServerActivator activator) { return localActivator.exchange(activator); }

void preloadInprocServer(REFCLSID clsid)
{
    LONG result = ERROR_SUCCESS;
    const std::u16string path = inprocServerPath(clsid, result);
    if (!path.empty()) InprocServers::instance().preload(utf16ToUtf8(path));
}

} // namespace bn::com
