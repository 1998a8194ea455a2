// Finding, loading and unloading the document adapters and add-ins listed in the registry. Each
// subkey of the discovery key is a ProgID; its values are not read.
#include "Brennic/core/CApplication.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/PluginLoader.h"
#include "Brennic/core/StartupTrace.h"
#include "platform/com/Activation.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/registry/Key.h"

using bn::com::CComPtr;

namespace
{

// String-table texts, shown as they stand (they are not translation keys).
constexpr char16_t kCaption[] = u"Brennic_C";
constexpr char16_t kFailedToOpenRegKey[] = u"Failed to open reg key";
constexpr char16_t kFailedToLoadAdapter[] = u"Failed to load adapter";
constexpr char16_t kFailedToLoadAddIn[] = u"Failed to load addin";

constexpr char16_t kAdaptersKey[] = u"SOFTWARE\\BN\\Brennic\\Adapters";
constexpr char16_t kAddInsKey[] = u"SOFTWARE\\BN\\Brennic\\Addins";

void ShowError(const char16_t* text)
{
    ModelHook<IApplicationDialogs>::Get().ShowErrorMessage(text, kCaption);
}

// Creates, in process, each plug-in listed under `key` in the registry's order and connects it;
// `loaded` receives those whose creation and connection succeeded. A plug-in that fails is reported
// with `failedText` and skipped.
template <class Itf, class Connect>
HRESULT LoadPlugins(const char16_t* key, const char16_t* failedText, std::vector<CComPtr<Itf>>& loaded, Connect connect)
{
    bn::reg::Key plugins;
    std::vector<std::u16string> progIds;
    if (plugins.open(HKEY_LOCAL_MACHINE, key, KEY_READ) != ERROR_SUCCESS) {
        ShowError(kFailedToOpenRegKey);
        return E_FAIL;
    }
    plugins.enumSubkeys(progIds); // the names up to where enumeration stops
    plugins.close();
    for (const std::u16string& progId : progIds) {
        CLSID clsid{};
        CComPtr<Itf> plugin;
        HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, BN_UUIDOF(Itf),
                                  reinterpret_cast<void**>(&plugin.p));
        if (SUCCEEDED(hr) && !plugin) hr = E_NOINTERFACE;
        if (SUCCEEDED(hr)) hr = connect(plugin.p);
        if (FAILED(hr)) {
            ShowError(failedText);
            continue;
        }
        loaded.push_back(plugin);
        TraceStart("  plug-in", progId);
    }
    return S_OK;
}

// Disconnects every loaded plug-in, then releases them all outside `loaded`: a release may reach
// back into the application.
template <class Itf> void UnloadPlugins(std::vector<CComPtr<Itf>>& loaded, HRESULT (Itf::*disconnect)())
{
    for (size_t i = 0; i < loaded.size(); ++i)
        (CComPtr<Itf>(loaded[i])->*disconnect)();
    std::vector<CComPtr<Itf>> released = std::move(loaded);
    loaded.clear();
}

} // namespace

void PreloadPlugins()
{
    for (const char16_t* key : {kAdaptersKey, kAddInsKey}) {
        bn::reg::Key plugins;
        std::vector<std::u16string> progIds;
        if (plugins.open(HKEY_LOCAL_MACHINE, key, KEY_READ) != ERROR_SUCCESS) continue;
        plugins.enumSubkeys(progIds);
        plugins.close();
        for (const std::u16string& progId : progIds) {
            CLSID clsid{};
            if (SUCCEEDED(CLSIDFromProgID(progId.c_str(), &clsid))) bn::com::preloadInprocServer(clsid);
        }
    }
}

HRESULT LoadDocumentAdapters(IDocumentData* host, std::vector<CComPtr<IBNAdapter>>& loaded)
{
    return LoadPlugins<IBNAdapter>(kAdaptersKey, kFailedToLoadAdapter, loaded,
                                   [host](IBNAdapter* adapter) { return adapter->Connect(host); });
}

std::u16string TakeAdapterMessage()
{
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    bn::com::CComBSTR description;
    if (FAILED(info->GetDescription(&description))) return {};
    return std::u16string(description.view());
}

bool ShowAdapterMessage()
{
    const std::u16string description = TakeAdapterMessage();
    if (description.empty()) return false;
    // As the file commands' own messages: the program's name as caption.
    const std::u16string caption = g_pTranslator ? g_pTranslator->TranslateString(u"sBrennicPro") : u"Brennic Pro";
    ModelHook<IApplicationDialogs>::Get().ShowErrorMessage(description, caption);
    return true;
}

HRESULT CApplication::LoadAdapters()
{
    return LoadDocumentAdapters(Self(), m_adapters);
}

HRESULT CApplication::LoadAddIns()
{
    return LoadPlugins<IBNAddOn>(kAddInsKey, kFailedToLoadAddIn, m_addIns,
                                 [this](IBNAddOn* addIn) { return addIn->OnConnect(Self()); });
}

void CApplication::UnloadAdapters()
{
    CComPtr<IDocumentData> keep(Self());
    UnloadPlugins(m_adapters, &IBNAdapter::Disconnect);
}

void CApplication::UnloadAddIns()
{
    CComPtr<IDocumentData> keep(Self());
    UnloadPlugins(m_addIns, &IBNAddOn::OnDisconnect);
}

void CApplication::UnloadAll()
{
    CComPtr<IDocumentData> keep(Self());
    m_pFormerHostAdapter = nullptr;
    UnloadAdapters();
    UnloadAddIns();
    CoDisconnectObject(Self(), 0);
}
