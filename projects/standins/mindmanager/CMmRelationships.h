// A topic's relationships, from 1, and one relationship: its two ends, its label topics and its
// element. A relationship to a topic the stand-in keeps as read (a floating topic) is listed too;
// that end gives no topic object.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapState.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmModel;

class CMmRelationships final : public com::ObjectRoot<CMmRelationships>, public com::IDispatchImpl<IMmRelationships> {
    BN_INTERFACE_MAP(CMmRelationships, IMmRelationships)

public:
    CMmRelationships(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, std::u16string topic)
        : model_(std::move(model)), map_(std::move(map)), topic_(std::move(topic))
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IMmRelationship** relationship) override;
    // A relationship from this topic to `otherTopic` (of the same map), labelled unless `label` is empty.
    HRESULT Add(IDispatch* otherTopic, BSTR label, IMmRelationship** relationship) override;

private:
    ~CMmRelationships() = default;
    std::vector<const MapRelationship*> mine() const;

    std::shared_ptr<MmModel> model_;
    std::shared_ptr<MapState> map_;
    std::u16string topic_;
};

class CMmRelationship final : public com::ObjectRoot<CMmRelationship>, public com::IDispatchImpl<IMmRelationship> {
    BN_INTERFACE_MAP(CMmRelationship, IMmRelationship)

public:
    CMmRelationship(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, uint64_t id)
        : model_(std::move(model)), map_(std::move(map)), id_(id)
    {
    }

    HRESULT get_Topic1(IDispatch** topic) override;
    HRESULT get_Topic2(IDispatch** topic) override;
    HRESULT get_Labels(IMmTopics** labels) override;
    HRESULT Delete() override;
    HRESULT get_Xml(BSTR* xml) override;
    // Applies what the element gives: its ends (topics of the map, or topics the map keeps as read,
    // such as floating ones), labels, line and view data; the relationship keeps its OId.
    HRESULT put_Xml(BSTR xml) override;

    // The relationship of that id in `map`, or nullptr when it or the map is gone.
    static MapRelationship* find(MapState& map, uint64_t id);

private:
    ~CMmRelationship() = default;
    HRESULT end(std::u16string MapRelationship::*which, IDispatch** topic);

    std::shared_ptr<MmModel> model_;
    std::shared_ptr<MapState> map_;
    uint64_t id_;
};

} // namespace bn::standins::mm
