// The selected topics of a map, from 1; cut, copy and paste use the editor's own clipboard.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapState.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmModel;

class CMmSelection final : public com::ObjectRoot<CMmSelection>, public com::IDispatchImpl<IMmSelection> {
    BN_INTERFACE_MAP(CMmSelection, IMmSelection)

public:
    CMmSelection(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map)
        : model_(std::move(model)), map_(std::move(map))
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IDispatch** topic) override;
    HRESULT RemoveAll() override;
    HRESULT Add(IDispatch* topic) override;
    HRESULT Cut() override;
    HRESULT Copy() override;
    HRESULT Paste(VARIANT option) override;

private:
    ~CMmSelection() = default;
    // The selected topics still in the map.
    std::vector<std::u16string> live() const;

    std::shared_ptr<MmModel> model_;
    std::shared_ptr<MapState> map_;
};

} // namespace bn::standins::mm
