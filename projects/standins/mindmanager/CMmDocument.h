// A map as clients see it. One object per map while clients hold it; once the map is closed its
// calls answer E_UNEXPECTED.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapState.h"
#include "standins/mindmanager/MmVersion.h"

#include <memory>

namespace bn::standins::mm {

class MmModel;

template <class V>
class CMmDocument final : public com::ObjectRoot<CMmDocument<V>>, public com::IDispatchImpl<typename V::Document> {
    BN_INTERFACE_MAP(CMmDocument, typename V::Document)

public:
    using Topic = typename V::Topic;
    CMmDocument(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map)
        : model_(std::move(model)), map_(std::move(map))
    {
    }
    void finalRelease();

    HRESULT get_Name(BSTR* name) override;
    HRESULT get_FullName(BSTR* path) override;
    HRESULT get_IsModified(VARIANT_BOOL* modified) override;
    HRESULT get_CentralTopic(Topic** topic) override;
    HRESULT get_Selection(IMmSelection** selection) override;
    HRESULT get_Summary(IMmSummary** summary) override;
    HRESULT get_AllTopics(LONG kind, LONG option, IMmTopicFinder** topics) override;
    HRESULT Activate() override;
    HRESULT Save() override;
    // `format` is taken as it comes: maps are saved as .mmap.
    HRESULT SaveAs(BSTR path, LONG format) override;
    HRESULT Close() override;

    MapState& map() const { return *map_; }

private:
    ~CMmDocument() = default;
    std::shared_ptr<MmModel> model_;
    std::shared_ptr<MapState> map_;
};

using CMm6Document = CMmDocument<MmVersion<6>>;
using CMm5Document = CMmDocument<MmVersion<5>>;

} // namespace bn::standins::mm
