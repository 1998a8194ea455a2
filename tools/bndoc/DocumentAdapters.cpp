/*
 * Keeps the connected adapters in m_adapters and picks one for a file name. Load unloads first, so
 * a second Load does not leave the earlier set connected. Unload disconnects each adapter before
 * clearing the vector drops the references. Find returns a raw pointer owned by m_adapters, valid
 * until the next Unload, and compares extensions exactly, so "a.TXT" does not match a type listing
 * "txt".
 */
#include "bndoc/DocumentAdapters.h"

#include "Brennic/core/PluginLoader.h"
#include "platform/com/ComBstr.h"

void DocumentAdapters::Load(IDocumentData* host)
{
    Unload();
    LoadDocumentAdapters(host, m_adapters);
}

void DocumentAdapters::Unload()
{
    for (auto& adapter : m_adapters)
        adapter->Disconnect();
    m_adapters.clear();
}

// Only '/' separates folders: "dir/a.tar.gz" gives "gz", "dir.x/readme" gives empty, and "a."
// gives empty too.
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
