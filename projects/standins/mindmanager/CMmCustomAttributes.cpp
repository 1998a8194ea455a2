/*
 * Reads and writes the name-value pairs of one named group on a topic through TopicPart's read and
 * change. Reads look the group up without creating it, so an absent group counts as empty, and
 * only SetAttributeValue creates it. Names are matched exactly, and the values keep their
 * insertion order.
 */
#include "standins/mindmanager/CMmCustomAttributes.h"

#include <algorithm>

namespace bn::standins::mm {

HRESULT CMmCustomAttributes::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    return read([&](const MapTopic& t) {
        const MapAttributeGroup* g = const_cast<MapTopic&>(t).group(group_, false);
        *count = g ? LONG(g->values.size()) : 0;
        return S_OK;
    });
}

HRESULT CMmCustomAttributes::SetAttributeValue(BSTR name, BSTR value)
{
    const std::u16string_view key = com::bstrView(name);
    // An empty name is refused, while an empty value is stored as given.
    if (key.empty()) return E_INVALIDARG;
    return change([&](MapTopic& t) {
        MapAttributeGroup* g = t.group(group_, true);
        // An existing name gets its value replaced, which keeps names unique within a group, and a
        // new name is appended.
        auto it = std::find_if(g->values.begin(), g->values.end(), [&](const auto& v) { return v.first == key; });
        if (it == g->values.end())
            g->values.emplace_back(std::u16string(key), std::u16string(com::bstrView(value)));
        else
            it->second = com::bstrView(value);
        return S_OK;
    });
}

HRESULT CMmCustomAttributes::GetAttributeValue(BSTR name, BSTR* value)
{
    if (!value) return E_POINTER;
    *value = nullptr;
    const std::u16string_view key = com::bstrView(name);
    return read([&](const MapTopic& t) {
        const MapAttributeGroup* g = const_cast<MapTopic&>(t).group(group_, false);
        if (g)
            for (const auto& [n, v] : g->values)
                if (n == key) return copyText(v, value);
        const HRESULT hr = copyText(u"", value);
        return FAILED(hr) ? hr : S_FALSE; // no such name: an empty text
    });
}

HRESULT CMmCustomAttributes::DeleteAttribute(BSTR name)
{
    const std::u16string_view key = com::bstrView(name);
    return change([&](MapTopic& t) {
        MapAttributeGroup* g = t.group(group_, false);
        if (!g) return S_FALSE;
        const auto before = g->values.size();
        // Removes every pair with that name; S_FALSE means nothing matched, as it also does when
        // the group is missing.
        std::erase_if(g->values, [&](const auto& v) { return v.first == key; });
        return g->values.size() == before ? S_FALSE : S_OK;
    });
}

} // namespace bn::standins::mm
