// A topic's notes: rich text (RTF) to get and put, and their plain text.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/TopicPart.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

class CMmNotes final : public com::ObjectRoot<CMmNotes>, public com::IDispatchImpl<IMmNotes>, private TopicPart {
    BN_INTERFACE_MAP(CMmNotes, IMmNotes)

public:
    CMmNotes(std::shared_ptr<MapState> map, std::u16string guid) : TopicPart(std::move(map), std::move(guid)) {}

    HRESULT get_Rtf(BSTR* rtf) override;
    HRESULT put_Rtf(BSTR rtf) override;
    // Read through the rich-text reader; notes that are not RTF are their own text.
    HRESULT get_Text(BSTR* text) override;

private:
    ~CMmNotes() = default;
};

} // namespace bn::standins::mm
