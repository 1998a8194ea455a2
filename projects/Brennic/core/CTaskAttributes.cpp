#include "Brennic/core/CTaskAttributes.h"

HRESULT CTaskAttributes::ErraseAllAttributes()
{
    m_pairs.clear();
    m_cursor = m_pairs.end();
    return S_OK;
}

HRESULT CTaskAttributes::GetAttribute(BSTR bsName, BSTR* pbsValue)
{
    try {
        const auto it = m_pairs.find(std::u16string(bn::com::bstrView(bsName)));
        if (!pbsValue) return S_OK;
        if (it == m_pairs.end()) {
            *pbsValue = SysAllocString(u"");
            return *pbsValue ? S_OK : E_OUTOFMEMORY;
        }
        return CopyText(it->second, pbsValue);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CTaskAttributes::SetAttribute(BSTR bsName, BSTR bsValue)
{
    bn::com::CComBSTR value;
    if (FAILED(StoreText(value, bsValue, NullText::Keep))) return E_OUTOFMEMORY;
    try {
        // Inserting never moves the cursor of an iteration under way.
        m_pairs.insert_or_assign(std::u16string(bn::com::bstrView(bsName)), std::move(value));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CTaskAttributes::GetFirstAttribute(BSTR* pbsName, BSTR* pbsValue)
{
    m_cursor = m_pairs.begin();
    return GetNextAttribute(pbsName, pbsValue);
}

HRESULT CTaskAttributes::GetNextAttribute(BSTR* pbsName, BSTR* pbsValue)
{
    if (m_cursor == m_pairs.end()) return S_FALSE;
    if (pbsName) {
        *pbsName = SysAllocStringLen(m_cursor->first.data(), UINT(m_cursor->first.size()));
        if (!*pbsName) return E_OUTOFMEMORY;
    }
    if (pbsValue && FAILED(CopyText(m_cursor->second, pbsValue))) {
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
        Pairs copy;
        for (const auto& [name, value] : m_pairs) {
            bn::com::CComBSTR text;
            if (FAILED(StoreText(text, value, NullText::Keep))) return E_OUTOFMEMORY;
            copy.emplace_hint(copy.end(), name, std::move(text));
        }
        other->m_pairs.swap(copy);
        other->m_cursor = other->m_pairs.end();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
