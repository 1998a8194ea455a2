/*
 * Carries a version 6 topic event's data: the document and a fixed list of topics given at
 * construction, read through Count and Item from 1. An object with one topic also answers
 * IMm6Topic by handing on that topic's own interface.
 */
#include "standins/mindmanager/CMm6EventObjects.h"

namespace bn::standins::mm {

HRESULT CMm6EventObjects::queryExtraInterface(REFIID riid, void** ppv)
{
    *ppv = nullptr;
    // Only with exactly one topic; with none or several the interface is refused.
    if (riid == IID_IMm6Topic && topics_.size() == 1) return topics_.front()->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
}

HRESULT CMm6EventObjects::get_Document(IMm6Document** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    return document_ ? document_->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(document)) : E_UNEXPECTED;
}

HRESULT CMm6EventObjects::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(topics_.size());
    return S_OK;
}

HRESULT CMm6EventObjects::get_Item(LONG index, IDispatch** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    // With 3 topics, indexes 1 to 3 are valid, and 0 or 4 give E_INVALIDARG; the AddRef gives the
    // caller its own reference.
    if (index < 1 || size_t(index) > topics_.size()) return E_INVALIDARG;
    *object = topics_[size_t(index - 1)];
    (*object)->AddRef();
    return S_OK;
}

} // namespace bn::standins::mm
