// Every topic of a map (Document.AllTopics), from 1 in tree order, and a topic by its GUID.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapState.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmModel;

class CMmTopicFinder final : public com::ObjectRoot<CMmTopicFinder>, public com::IDispatchImpl<IMmTopicFinder> {
    BN_INTERFACE_MAP(CMmTopicFinder, IMmTopicFinder)

public:
    CMmTopicFinder(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map)
        : model_(std::move(model)), map_(std::move(map))
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IDispatch** topic) override;
    // S_FALSE and no topic when the map has none with this GUID (braced, in any case).
    HRESULT Find(BSTR guid, IDispatch** topic) override;

private:
    ~CMmTopicFinder() = default;
    std::shared_ptr<MmModel> model_;
    std::shared_ptr<MapState> map_;
};

} // namespace bn::standins::mm
