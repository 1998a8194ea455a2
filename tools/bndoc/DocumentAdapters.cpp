#include "bndoc/DocumentAdapters.h"

#include "platform/com/ComBstr.h"
#include "platform/registry/Key.h"

#include <cstdio>

namespace
{

constexpr std::u16string_view kAdaptersKey = u"SOFTWARE\\BN\\Brennic\\Adapters";

std::string hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

} // namespace

void DocumentAdapters::Load(IDocumentData* host, std::vector<std::string>& problems)
{
    Unload();
    bn::reg::Key key;
    if (key.open(HKEY_LOCAL_MACHINE, kAdaptersKey) != ERROR_SUCCESS) return;
    std::vector<std::u16string> progIds;
    key.enumSubkeys(progIds);
    for (const std::u16string& progId : progIds) {
        bn::com::CComPtr<IBNAdapter> adapter;
        const HRESULT hr = adapter.CoCreateInstance(progId.c_str(), nullptr, CLSCTX_INPROC_SERVER);
        if (FAILED(hr) || !adapter) {
            problems.push_back(bn::com::utf16ToUtf8(progId) + ": cannot be created (" + hex(hr) + ")");
            continue;
        }
        adapter->Connect(host);
        m_adapters.push_back(adapter);
    }
}

void DocumentAdapters::Unload()
{
    for (auto& adapter : m_adapters)
        adapter->Disconnect();
    m_adapters.clear();
}

std::u16string DocumentAdapters::Extension(std::u16string_view path)
{
    const size_t slash = path.find_last_of(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string_view::npos) return {};
    return std::u16string(name.substr(dot + 1));
}

IBNAdapter* DocumentAdapters::Find(std::u16string_view path, LONG* typeIndex) const
{
    const std::u16string extension = Extension(path);
    if (extension.empty()) return nullptr;
    for (const auto& adapter : m_adapters) {
        bn::com::CComPtr<IAdapterDocTypes> types;
        LONG count = 0;
        if (FAILED(adapter->GetDocTypes(&types)) || !types || FAILED(types->get_Count(&count))) continue;
        for (LONG i = 0; i < count; ++i) {
            bn::com::CComBSTR candidate;
            if (SUCCEEDED(types->get_Extensions(i, &candidate)) && candidate.view() == extension) {
                if (typeIndex) *typeIndex = i;
                return adapter;
            }
        }
    }
    return nullptr;
}
