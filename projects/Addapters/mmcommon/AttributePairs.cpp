/*
 * Moves named attributes between a task's ITaskAttributes and a topic's numbered custom
 * attributes. Load and Save talk to the task; Write and Read reach the topic through callbacks the
 * caller supplies. AttributePairs is the form both directions share.
 */
#include "Addapters/mmcommon/AttributePairs.h"

#include "common/TextToULong.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"

#include <string>

using bn::com::CComBSTR;

namespace {

// For example, numbered("NameOfAttribute", 3) gives "NameOfAttribute3". With an empty stem it
// gives just the digits.
std::u16string numbered(std::u16string_view stem, size_t i)
{
    return std::u16string(stem) + bn::com::utf8ToUtf16(std::to_string(i));
}

std::u16string text(const CComBSTR& bstr)
{
    return std::u16string(bn::com::bstrView(bstr.m_str));
}

} // namespace

std::u16string NameOfAttribute(size_t i)
{
    return numbered(u"NameOfAttribute", i);
}

std::u16string ValueOfAttribute(size_t i)
{
    return numbered(u"ValueOfAttribute", i);
}

AttributePairs LoadTaskAttributes(ITaskAttributes* attributes)
{
    AttributePairs pairs;
    if (!attributes)
        return pairs;
    CComBSTR name, value;
    for (HRESULT hr = attributes->GetFirstAttribute(&name, &value); hr == S_OK;
         hr = attributes->GetNextAttribute(&name, &value)) {
        pairs.push_back({text(name), text(value)});
        // Both strings are emptied after the pair is copied out, so each later call gets empty
        // out-parameters.
        name.Empty();
        value.Empty();
    }
    return pairs;
}

HRESULT SaveTaskAttributes(ITaskAttributes* attributes, const AttributePairs& pairs)
{
    if (!attributes)
        return E_POINTER;
    // If erasing fails, the loop breaks at once and returns the erase's HRESULT. With no pairs,
    // that HRESULT is also the result.
    HRESULT hr = attributes->ErraseAllAttributes();
    for (const AttributePair& pair : pairs) {
        if (FAILED(hr))
            break;
        CComBSTR name(pair.name), value(pair.value);
        // A failed allocation stops here, leaving the attributes partly written.
        if (!name.m_str || !value.m_str)
            return E_OUTOFMEMORY;
        hr = attributes->SetAttribute(name, value);
    }
    return hr;
}

void WriteAttributePairs(const AttributePairs& pairs, const SetTopicAttribute& set)
{
    set(kCountOfAttributes, numbered(u"", pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        set(NameOfAttribute(i), pairs[i].name);
        set(ValueOfAttribute(i), pairs[i].value);
    }
}

AttributePairs ReadAttributePairs(const GetTopicAttribute& get)
{
    AttributePairs pairs;
    const std::optional<std::u16string> countText = get(kCountOfAttributes);
    if (!countText)
        return pairs;
    LONG count = 0;
    TextToULong(countText->c_str(), &count);
    // A count of zero or below reads no pairs.
    for (LONG i = 0; i < count; ++i) {
        std::optional<std::u16string> name = get(NameOfAttribute(size_t(i)));
        // Reading ends at the first missing name. For example, a count of "3" with only names 0
        // and 1 present gives two pairs. A missing value becomes empty.
        if (!name)
            break;
        pairs.push_back({std::move(*name), get(ValueOfAttribute(size_t(i))).value_or(u"")});
    }
    return pairs;
}
