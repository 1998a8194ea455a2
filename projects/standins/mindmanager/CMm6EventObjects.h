// What a version 6 topic event is about: the map and its topics, from 1. With one topic the object
// answers that topic's interface too, so a sink may use it as the topic.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <vector>

namespace bn::standins::mm {

class CMm6EventObjects final : public com::ObjectRoot<CMm6EventObjects>, public com::IDispatchImpl<IMm6EventObjects> {
    BN_INTERFACE_MAP(CMm6EventObjects, IMm6EventObjects)

public:
    CMm6EventObjects(com::CComPtr<IDispatch> document, std::vector<com::CComPtr<IDispatch>> topics)
        : document_(std::move(document)), topics_(std::move(topics))
    {
    }
    HRESULT queryExtraInterface(REFIID riid, void** ppv);

    HRESULT get_Document(IMm6Document** document) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IDispatch** object) override;

private:
    ~CMm6EventObjects() = default;
    com::CComPtr<IDispatch> document_;
    std::vector<com::CComPtr<IDispatch>> topics_;
};

} // namespace bn::standins::mm
