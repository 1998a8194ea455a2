// Topics from 1: a topic's subtopics, or the labels of a relationship. Add, Insert and Remove go
// through the model, which fires their events.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapState.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmModel;

class CMmTopics final : public com::ObjectRoot<CMmTopics>, public com::IDispatchImpl<IMmTopics> {
    BN_INTERFACE_MAP(CMmTopics, IMmTopics)

public:
    // The subtopics of `owner`; with a relationship id (not 0) the labels of that relationship.
    CMmTopics(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, std::u16string owner, uint64_t relationship)
        : model_(std::move(model)), map_(std::move(map)), owner_(std::move(owner)), relationship_(relationship)
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IDispatch** topic) override;
    HRESULT Add(BSTR text, IDispatch** topic) override;
    HRESULT Insert(IDispatch* topic, LONG position) override;
    HRESULT Remove(LONG position) override;

private:
    ~CMmTopics() = default;
    // The topics listed, or nullptr when the owner or the relationship is gone.
    const std::vector<std::unique_ptr<MapTopic>>* list() const;

    std::shared_ptr<MmModel> model_;
    std::shared_ptr<MapState> map_;
    std::u16string owner_;
    uint64_t relationship_;
};

} // namespace bn::standins::mm
