/*
 * The ordered collection of a topic's attachments, held as CComPtr so the list keeps one reference
 * to each. Item and Add hand out their own added references. Remove drops only the list's
 * reference. CopyTo gives another collection fresh attachments whose bytes are shared with these.
 */
#include "Brennic/core/CAttachments.h"

#include "Brennic/core/CAttachment.h"

CAttachments::CAttachments() = default;
CAttachments::~CAttachments() = default;

HRESULT CAttachments::Item(LONG Index, IAttachment** ppAttachment)
{
    if (!ppAttachment) return E_POINTER;
    *ppAttachment = nullptr;
    if (Index < 0 || Index >= Size()) return E_INVALIDARG;
    *ppAttachment = m_items[size_t(Index)];
    (*ppAttachment)->AddRef();
    return S_OK;
}

HRESULT CAttachments::Count(LONG* nCount)
{
    if (!nCount) return E_POINTER;
    *nCount = Size();
    return S_OK;
}

HRESULT CAttachments::Add(IAttachment** ppAttachment)
{
    if (!ppAttachment) return E_POINTER;
    *ppAttachment = nullptr;
    bn::com::CComPtr<CAttachment> attachment;
    const HRESULT hr = bn::com::createObject(&attachment);
    if (FAILED(hr)) return hr;
    try {
        // Copying the CComPtr into the vector adds the list's reference; Detach then gives the
        // caller the one made by createObject, so each side holds one.
        m_items.push_back(attachment);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *ppAttachment = attachment.Detach();
    return S_OK;
}

HRESULT CAttachments::Remove(LONG Index)
{
    if (Index < 0 || Index >= Size()) return E_INVALIDARG;
    // Only the list's reference is released; an attachment a caller still holds stays alive.
    m_items.erase(m_items.begin() + Index);
    return S_OK;
}

HRESULT CAttachments::CopyTo(CAttachments* other) const
{
    try {
        // Copies are built aside and swapped in only when every one succeeded, so on failure
        // `other` keeps its old items.
        std::vector<bn::com::CComPtr<CAttachment>> copies;
        copies.reserve(m_items.size());
        for (CAttachment* item : m_items) {
            bn::com::CComPtr<CAttachment> copy;
            HRESULT hr = bn::com::createObject(&copy);
            if (SUCCEEDED(hr)) hr = item->CopyTo(copy);
            if (FAILED(hr)) return hr;
            copies.push_back(copy);
        }
        other->m_items.swap(copies);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
