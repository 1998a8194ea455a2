// The named texts of one attribute group of a topic. The group is made by its first value.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/TopicPart.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

class CMmCustomAttributes final : public com::ObjectRoot<CMmCustomAttributes>,
                                  public com::IDispatchImpl<IMmCustomAttributes>,
                                  private TopicPart {
    BN_INTERFACE_MAP(CMmCustomAttributes, IMmCustomAttributes)

public:
    CMmCustomAttributes(std::shared_ptr<MapState> map, std::u16string guid, std::u16string group)
        : TopicPart(std::move(map), std::move(guid)), group_(std::move(group))
    {
    }

    HRESULT get_Count(LONG* count) override;
    HRESULT SetAttributeValue(BSTR name, BSTR value) override;
    HRESULT GetAttributeValue(BSTR name, BSTR* value) override;
    HRESULT DeleteAttribute(BSTR name) override;

private:
    ~CMmCustomAttributes() = default;
    std::u16string group_;
};

} // namespace bn::standins::mm
