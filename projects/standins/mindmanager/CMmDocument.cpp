/*
 * A document object is a thin face over one shared MapState. Most calls first refuse a closed map,
 * then read the state or pass the work to MmModel, which builds topics, activates, saves and
 * closes. The template over the version lets versions 5 and 6 share this code, differing only in
 * their document and topic interfaces. Save failures come back with the model's error text
 * attached to the version's document interface.
 */
#include "standins/mindmanager/CMmDocument.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "standins/mindmanager/CMmSelection.h"
#include "standins/mindmanager/CMmSummary.h"
#include "standins/mindmanager/CMmTopicFinder.h"
#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

namespace {

template <class V> HRESULT failed(HRESULT hr, const std::string& error)
{
    com::setErrorInfo("Map editor stand-in", error, BN_UUIDOF(typename V::Document));
    return hr;
}

} // namespace

template <class V> void CMmDocument<V>::finalRelease()
{
    // The map forgets its cached document object only while that still points at this one, so
    // another object registered for the map is left alone.
    if (map_->documentObject == static_cast<IDispatch*>(this)) map_->documentObject = nullptr;
}

template <class V> HRESULT CMmDocument<V>::get_Name(BSTR* name)
{
    if (!name) return E_POINTER;
    if (map_->closed) return E_UNEXPECTED;
    *name = com::allocBstr(MmModel::name(*map_));
    return *name ? S_OK : E_OUTOFMEMORY;
}

template <class V> HRESULT CMmDocument<V>::get_FullName(BSTR* path)
{
    if (!path) return E_POINTER;
    if (map_->closed) return E_UNEXPECTED;
    *path = com::allocBstrUtf8(map_->path);
    return *path ? S_OK : E_OUTOFMEMORY;
}

template <class V> HRESULT CMmDocument<V>::get_IsModified(VARIANT_BOOL* modified)
{
    if (!modified) return E_POINTER;
    if (map_->closed) return E_UNEXPECTED;
    *modified = map_->modified ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <class V> HRESULT CMmDocument<V>::get_CentralTopic(Topic** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    com::CComPtr<IDispatch> t;
    const HRESULT hr = model_->topicObject(*map_, map_->doc.central().guid, &t);
    // topicObject yields the central topic's IDispatch, which is then asked for the version's
    // topic interface.
    return FAILED(hr) ? hr : t->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(topic));
}

template <class V> HRESULT CMmDocument<V>::get_Selection(IMmSelection** selection)
{
    if (!selection) return E_POINTER;
    *selection = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    return com::createInstance<CMmSelection>(IID_IMmSelection, reinterpret_cast<void**>(selection), model_, map_);
}

template <class V> HRESULT CMmDocument<V>::get_Summary(IMmSummary** summary)
{
    if (!summary) return E_POINTER;
    *summary = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    return com::createInstance<CMmSummary>(IID_IMmSummary, reinterpret_cast<void**>(summary), map_);
}

// Kind 2 (every topic) is the one collection clients ask for; the option is taken as it comes.
template <class V> HRESULT CMmDocument<V>::get_AllTopics(LONG kind, LONG, IMmTopicFinder** topics)
{
    if (!topics) return E_POINTER;
    *topics = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    if (kind != 2) return E_INVALIDARG;
    return com::createInstance<CMmTopicFinder>(IID_IMmTopicFinder, reinterpret_cast<void**>(topics), model_, map_);
}

// Neither Activate nor Close checks closed here, so the model decides what a closed map means for
// them.
template <class V> HRESULT CMmDocument<V>::Activate() { return model_->activateMap(*map_); }

template <class V> HRESULT CMmDocument<V>::Save()
{
    if (map_->closed) return E_UNEXPECTED;
    std::string error;
    const HRESULT hr = model_->saveMap(*map_, error);
    // Failures carry the model's error text as error info, and success codes, S_FALSE included,
    // pass through unchanged.
    return FAILED(hr) ? failed<V>(hr, error) : hr;
}

template <class V> HRESULT CMmDocument<V>::SaveAs(BSTR path, LONG)
{
    if (map_->closed) return E_UNEXPECTED;
    std::string error;
    const HRESULT hr = model_->saveMapAs(*map_, com::utf16ToUtf8(com::bstrView(path)), error);
    return FAILED(hr) ? failed<V>(hr, error) : hr;
}

template <class V> HRESULT CMmDocument<V>::Close() { return model_->closeMap(*map_); }

// The member definitions live only in this file, so both versions are instantiated here for other
// files to use.
template class CMmDocument<MmVersion<6>>;
template class CMmDocument<MmVersion<5>>;

} // namespace bn::standins::mm
