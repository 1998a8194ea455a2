/*
 * Keeps a topic's name and value texts in a vector sorted by the user locale's comparison. Lookups
 * and inserts both binary-search through LowerBound, so names the locale sorts as equal share one
 * slot. GetFirstAttribute and GetNextAttribute walk the pairs with the single m_cursor, which
 * SetAttribute moves when it inserts. ErraseAllAttributes puts the cursor at 0, while CopyTo
 * leaves the target's cursor at the end.
 */
#include "Brennic/core/CTaskAttributes.h"

#include <algorithm>

CTaskAttributes::Pairs::iterator CTaskAttributes::LowerBound(std::u16string_view name)
{
    return std::lower_bound(m_pairs.begin(), m_pairs.end(), name,
                            [](const Pair& pair, std::u16string_view key) { return CompareUserLocale(pair.name, key) < 0; });
}

HRESULT CTaskAttributes::ErraseAllAttributes()
{
    m_pairs.clear();
    // Hands the vector's block back as well, since a topic that had attributes often keeps none.
    m_pairs.shrink_to_fit();
    m_cursor = 0;
    return S_OK;
}

HRESULT CTaskAttributes::GetAttribute(BSTR bsName, BSTR* pbsValue)
{
    const std::u16string_view name = bn::com::bstrView(bsName);
    const auto it = LowerBound(name);
    // A null out pointer makes the call succeed while doing nothing.
    if (!pbsValue) return S_OK;
    // Names that the locale sorts as equal are one name.
    if (it == m_pairs.end() || CompareUserLocale(name, it->name) != 0) {
        *pbsValue = SysAllocString(u"");
        return *pbsValue ? S_OK : E_OUTOFMEMORY;
    }
    return CopyText(it->value, pbsValue);
}

HRESULT CTaskAttributes::SetAttribute(BSTR bsName, BSTR bsValue)
{
    bn::com::CComBSTR value;
    if (FAILED(StoreText(value, bsValue, NullText::Keep))) return E_OUTOFMEMORY;
    const std::u16string_view name = bn::com::bstrView(bsName);
    const auto it = LowerBound(name);
    if (it != m_pairs.end() && CompareUserLocale(name, it->name) == 0) {
        it->value = std::move(value);  // the name stays as first given
        return S_OK;
    }
    const size_t at = size_t(it - m_pairs.begin());
    try {
        // One pair more than before, not the vector's usual doubling.
        if (m_pairs.size() == m_pairs.capacity()) m_pairs.reserve(m_pairs.size() + 1);
        // The name is copied into an owned string, so the caller's BSTR need not outlive the call.
        m_pairs.insert(m_pairs.begin() + std::ptrdiff_t(at), Pair{std::u16string(name), std::move(value)});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // An iteration under way goes on with the pair it would have handed out next.
    if (at <= m_cursor) ++m_cursor;
    return S_OK;
}

HRESULT CTaskAttributes::GetFirstAttribute(BSTR* pbsName, BSTR* pbsValue)
{
    m_cursor = 0;
    return GetNextAttribute(pbsName, pbsValue);
}

HRESULT CTaskAttributes::GetNextAttribute(BSTR* pbsName, BSTR* pbsValue)
{
    // The end answers S_FALSE and leaves both outputs untouched.
    if (m_cursor >= m_pairs.size()) return S_FALSE;
    const Pair& pair = m_pairs[m_cursor];
    if (pbsName) {
        *pbsName = SysAllocStringLen(pair.name.data(), UINT(pair.name.size()));
        if (!*pbsName) return E_OUTOFMEMORY;
    }
    // The name is freed when the value cannot be copied, so a failure hands out nothing. The
    // cursor has not moved, so a retry gets the same pair.
    if (pbsValue && FAILED(CopyText(pair.value, pbsValue))) {
        if (pbsName) {
            SysFreeString(*pbsName);
            *pbsName = nullptr;
        }
        return E_OUTOFMEMORY;
    }
    ++m_cursor;
    return S_OK;
}

HRESULT CTaskAttributes::CopyTo(CTaskAttributes* other) const
{
    try {
        // The copy is built aside and swapped in, so `other` keeps its pairs when any allocation
        // fails.
        Pairs copy;
        copy.reserve(m_pairs.size());
        for (const Pair& pair : m_pairs) {
            bn::com::CComBSTR text;
            if (FAILED(StoreText(text, pair.value, NullText::Keep))) return E_OUTOFMEMORY;
            copy.push_back(Pair{pair.name, std::move(text)});
        }
        other->m_pairs.swap(copy);
        // The target's iteration counts as over, so its GetNextAttribute answers S_FALSE until
        // GetFirstAttribute.
        other->m_cursor = other->m_pairs.size();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
