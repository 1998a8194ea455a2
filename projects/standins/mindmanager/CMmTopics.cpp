/*
 * Serves one list of topics, either a topic's subtopics or a relationship's labels. list() looks
 * that list up in the map afresh on every call, so no pointer into the map is kept between calls.
 * Reads count from 1. Changes are handed to the model by GUID, and the model fires their events.
 */
#include "standins/mindmanager/CMmTopics.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "standins/mindmanager/CMmRelationships.h"
#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

const std::vector<std::unique_ptr<MapTopic>>* CMmTopics::list() const
{
    if (map_->closed) return nullptr;
    // A non-zero relationship id selects the labels, and the owner GUID is then not consulted.
    if (relationship_) {
        const MapRelationship* r = CMmRelationship::find(*map_, relationship_);
        return r ? &r->labels : nullptr;
    }
    const MapTopic* owner = map_->topic(owner_);
    return owner ? &owner->children() : nullptr;
}

HRESULT CMmTopics::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    const auto* topics = list();
    if (!topics) return E_UNEXPECTED;
    *count = LONG(topics->size());
    return S_OK;
}

HRESULT CMmTopics::get_Item(LONG index, IDispatch** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    const auto* topics = list();
    if (!topics) return E_UNEXPECTED;
    if (index < 1 || size_t(index) > topics->size()) return E_INVALIDARG;
    return model_->topicObject(*map_, (*topics)[size_t(index - 1)]->guid, topic);
}

HRESULT CMmTopics::Add(BSTR text, IDispatch** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    std::u16string guid;
    const HRESULT hr = relationship_
                           ? model_->addLabel(*map_, relationship_, std::u16string(com::bstrView(text)), &guid)
                           : model_->insertTopic(*map_, owner_, -1, std::u16string(com::bstrView(text)), &guid);
    // The model returns the new topic's GUID through `guid`; the topic object is made only when
    // the model succeeded.
    return FAILED(hr) ? hr : model_->topicObject(*map_, guid, topic);
}

HRESULT CMmTopics::Insert(IDispatch* topic, LONG position)
{
    if (!topic) return E_POINTER;
    const auto* topics = list();
    if (!topics) return E_UNEXPECTED;
    if (relationship_) return E_INVALIDARG; // labels stay with their relationship
    // One past the end is allowed, to place the topic last: with 3 subtopics, positions 1 to 4 are
    // accepted, and position 4 reaches moveTopic as index 3.
    if (position < 1 || size_t(position) > topics->size() + 1) return E_INVALIDARG;
    std::u16string guid;
    const HRESULT hr = model_->guidOf(*map_, topic, guid);
    return FAILED(hr) ? hr : model_->moveTopic(*map_, guid, owner_, position - 1);
}

HRESULT CMmTopics::Remove(LONG position)
{
    const auto* topics = list();
    if (!topics) return E_UNEXPECTED;
    if (position < 1 || size_t(position) > topics->size()) return E_INVALIDARG;
    // The GUID is copied by value before the model is called, since deleting may free the topic
    // that holds it.
    const std::u16string guid = (*topics)[size_t(position - 1)]->guid;
    return relationship_ ? model_->deleteLabel(*map_, relationship_, guid) : model_->deleteTopic(*map_, guid);
}

} // namespace bn::standins::mm
