/*
 * Lists a topic's relationships and gives each one as an object that reads its ends, labels and
 * XML, or deletes and rewrites it through MmModel. The list is rebuilt from the map's
 * relationships on every call, and each relationship object holds only its id and looks the
 * relationship up again with find, so both follow changes to the map and answer E_UNEXPECTED once
 * the topic, the relationship or the map is gone.
 */
#include "standins/mindmanager/CMmRelationships.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "standins/mindmanager/CMmTopics.h"
#include "standins/mindmanager/MapXml.h"
#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

// A relationship is listed when either end is this topic, so one whose two ends are both this
// topic appears once. The pointers point into the map's vector; callers read them at once and do
// not keep them.
std::vector<const MapRelationship*> CMmRelationships::mine() const
{
    std::vector<const MapRelationship*> found;
    for (const MapRelationship& r : map_->doc.relationships)
        if (r.topic1 == topic_ || r.topic2 == topic_) found.push_back(&r);
    return found;
}

HRESULT CMmRelationships::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    if (!map_->topic(topic_)) return E_UNEXPECTED;
    *count = LONG(mine().size());
    return S_OK;
}

HRESULT CMmRelationships::get_Item(LONG index, IMmRelationship** relationship)
{
    if (!relationship) return E_POINTER;
    *relationship = nullptr;
    if (!map_->topic(topic_)) return E_UNEXPECTED;
    // Counted from 1, as the topics' collections count.
    const auto list = mine();
    // Example: with three relationships, index 3 gives list[2], and index 0 or 4 gives
    // E_INVALIDARG.
    if (index < 1 || size_t(index) > list.size()) return E_INVALIDARG;
    // The new object keeps the id, not the pointer, so later growth or shrinking of the vector
    // does not affect it.
    return com::createInstance<CMmRelationship>(IID_IMmRelationship, reinterpret_cast<void**>(relationship), model_,
                                                map_, list[size_t(index - 1)]->id);
}

HRESULT CMmRelationships::Add(IDispatch* otherTopic, BSTR label, IMmRelationship** relationship)
{
    if (!otherTopic || !relationship) return E_POINTER;
    *relationship = nullptr;
    if (!map_->topic(topic_)) return E_UNEXPECTED;
    std::u16string other;
    // The model gives the other topic's GUID; a failure is returned as it is, before anything is
    // added.
    HRESULT hr = model_->guidOf(*map_, otherTopic, other);
    if (FAILED(hr)) return hr;
    uint64_t id = 0;
    hr = model_->addRelationship(*map_, topic_, other, std::u16string(com::bstrView(label)), &id);
    if (FAILED(hr)) return hr;
    return com::createInstance<CMmRelationship>(IID_IMmRelationship, reinterpret_cast<void**>(relationship), model_,
                                                map_, id);
}

MapRelationship* CMmRelationship::find(MapState& map, uint64_t id)
{
    // A closed map gives nullptr before its relationships are searched.
    if (map.closed) return nullptr;
    for (MapRelationship& r : map.doc.relationships)
        if (r.id == id) return &r;
    return nullptr;
}

// `which` selects topic1 or topic2, so both getters share this one path.
HRESULT CMmRelationship::end(std::u16string MapRelationship::*which, IDispatch** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    const MapRelationship* r = find(*map_, id_);
    if (!r) return E_UNEXPECTED;
    // A topic the stand-in keeps as read (a floating one) gives no object.
    if (!map_->topic(r->*which)) return S_FALSE;
    return model_->topicObject(*map_, r->*which, topic);
}

HRESULT CMmRelationship::get_Topic1(IDispatch** topic) { return end(&MapRelationship::topic1, topic); }
HRESULT CMmRelationship::get_Topic2(IDispatch** topic) { return end(&MapRelationship::topic2, topic); }

HRESULT CMmRelationship::get_Labels(IMmTopics** labels)
{
    if (!labels) return E_POINTER;
    *labels = nullptr;
    if (!find(*map_, id_)) return E_UNEXPECTED;
    // An empty GUID together with the relationship id asks CMmTopics for this relationship's label
    // topics, whereas a topic's subtopics pass its GUID and id 0.
    return com::createInstance<CMmTopics>(IID_IMmTopics, reinterpret_cast<void**>(labels), model_, map_,
                                          std::u16string(), id_);
}

HRESULT CMmRelationship::Delete() { return model_->deleteRelationship(*map_, id_); }

HRESULT CMmRelationship::get_Xml(BSTR* xml)
{
    if (!xml) return E_POINTER;
    *xml = nullptr;
    const MapRelationship* r = find(*map_, id_);
    if (!r) return E_UNEXPECTED;
    *xml = com::allocBstrUtf8(relationshipXml(map_->doc, *r));
    return *xml ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMmRelationship::put_Xml(BSTR xml)
{
    const MapRelationship* r = find(*map_, id_);
    if (!r) return E_UNEXPECTED;
    MapRelationship read;
    std::string reason;
    // The XML is read into a separate relationship, starting from the current one and the map, so
    // a failed read leaves the map untouched and only sets the error info with the reader's
    // reason.
    if (!readRelationshipXml(com::utf16ToUtf8(com::bstrView(xml)), map_->doc, *r, model_->entryResolver(), read,
                             reason)) {
        com::setErrorInfo("Map editor stand-in", "The relationship's XML was not applied: " + reason + ".",
                          IID_IMmRelationship);
        return E_INVALIDARG;
    }
    // The model stores what was read under this id, which is what find keeps looking up.
    return model_->putRelationship(*map_, id_, std::move(read));
}

} // namespace bn::standins::mm
