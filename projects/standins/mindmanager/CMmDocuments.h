// The open maps, from 1 (all of them, or the visible ones); items answer the version's document
// interface. Add and Open make the new map active.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <memory>
#include <vector>

namespace bn::standins::mm {

class MmModel;
class MapState;

class CMmDocuments final : public com::ObjectRoot<CMmDocuments>, public com::IDispatchImpl<IMmDocuments> {
    BN_INTERFACE_MAP(CMmDocuments, IMmDocuments)

public:
    CMmDocuments(std::shared_ptr<MmModel> model, bool visibleOnly) : model_(std::move(model)), visibleOnly_(visibleOnly) {}

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IDispatch** document) override;
    HRESULT Add(VARIANT_BOOL visible, IDispatch** document) override;
    // The password is not used (maps of this editor have none).
    HRESULT Open(BSTR path, BSTR password, VARIANT_BOOL readOnly, IDispatch** document) override;

private:
    ~CMmDocuments() = default;
    std::vector<MapState*> listed() const;

    std::shared_ptr<MmModel> model_;
    bool visibleOnly_;
};

} // namespace bn::standins::mm
