// A topic's attachments, from 1, and one attachment. An attachment keeps its bytes in the map; it
// opens as a read-only temporary copy, never run.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/TopicPart.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

// Files larger than this are not attached.
constexpr uint64_t kMaxAttachmentSize = 200ull << 20;

class CMmAttachments final : public com::ObjectRoot<CMmAttachments>, public com::IDispatchImpl<IMmAttachments>,
                             private TopicPart {
    BN_INTERFACE_MAP(CMmAttachments, IMmAttachments)

public:
    CMmAttachments(std::shared_ptr<MapState> map, std::u16string guid) : TopicPart(std::move(map), std::move(guid)) {}

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IMmAttachment** attachment) override;
    // The file at `path` (a regular file of at most 200 MiB), named after its last part.
    HRESULT Add(BSTR path, IMmAttachment** attachment) override;
    HRESULT Remove(LONG index) override;

private:
    ~CMmAttachments() = default;
    HRESULT item(uint64_t id, IMmAttachment** attachment);
};

class CMmAttachment final : public com::ObjectRoot<CMmAttachment>, public com::IDispatchImpl<IMmAttachment>,
                            private TopicPart {
    BN_INTERFACE_MAP(CMmAttachment, IMmAttachment)

public:
    CMmAttachment(std::shared_ptr<MapState> map, std::u16string guid, uint64_t id)
        : TopicPart(std::move(map), std::move(guid)), id_(id)
    {
    }

    HRESULT get_Name(BSTR* value) override;
    // A plain file name: a name with folder parts is refused.
    HRESULT put_Name(BSTR value) override;
    HRESULT get_Size(LONG* bytes) override;
    HRESULT get_Time(DATE* modified) override;
    HRESULT Open() override;
    HRESULT SaveAs(BSTR path) override;

private:
    ~CMmAttachment() = default;
    template <class F> HRESULT readAttachment(F&& f) const;
    uint64_t id_;
};

} // namespace bn::standins::mm
