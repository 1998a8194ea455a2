#include "Brennic/core/SharedText.h"

#include <new>

const bn::com::CComBSTR& SharedText::Get() const
{
    static const bn::com::CComBSTR none;
    return m_text ? *m_text : none;
}

HRESULT SharedText::Adopt(bn::com::CComBSTR&& text)
{
    if (!text) {
        m_text.reset();
        return S_OK;
    }
    try {
        m_text = std::make_shared<const bn::com::CComBSTR>(std::move(text));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
