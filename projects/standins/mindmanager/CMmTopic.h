// A topic as clients see it: the map and the topic's GUID, the topic looked up at each call (a
// deleted topic or a closed map fails with E_UNEXPECTED). Structural changes go through the model,
// which fires their events; property puts are one change of the topic each.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MmVersion.h"
#include "standins/mindmanager/TopicPart.h"

namespace bn::standins::mm {

class MmModel;

template <class V> class MmTopicImpl : public com::IDispatchImpl<typename V::Topic>, protected TopicPart {
public:
    using Document = typename V::Document;
    using Topic = typename V::Topic;

    HRESULT get_Guid(BSTR* guid) override;
    HRESULT get_Text(BSTR* text) override;
    HRESULT put_Text(BSTR text) override;
    HRESULT get_Document(Document** document) override;
    HRESULT get_ParentTopic(Topic** parent) override;
    HRESULT get_IsCentralTopic(VARIANT_BOOL* central) override;
    HRESULT get_IsDetached(VARIANT_BOOL* detached) override;
    HRESULT get_IsLabel(VARIANT_BOOL* label) override;
    HRESULT get_Collapsed(VARIANT_BOOL* collapsed) override;
    HRESULT put_Collapsed(VARIANT_BOOL collapsed) override;
    HRESULT get_SubTopics(IMmTopics** topics) override;
    HRESULT get_AllSubTopics(IMmTopics** topics) override;
    HRESULT AddSubTopic(BSTR text, Topic** topic) override;
    HRESULT Delete() override;
    HRESULT Select() override;
    HRESULT get_Relationships(LONG kind, IMmRelationships** relationships) override;
    HRESULT get_CustomAttributes(BSTR group, IMmCustomAttributes** attributes) override;
    HRESULT get_Xml(BSTR* xml) override;
    HRESULT put_Xml(BSTR xml) override;
    HRESULT get_Task(IMmTask** task) override;
    HRESULT get_Notes(IMmNotes** notes) override;
    HRESULT get_Font(IMmFont** font) override;
    HRESULT get_FillColor(IMmColor** color) override;
    HRESULT put_FillColor(IMmColor* color) override;
    HRESULT get_TextColor(IMmColor** color) override;
    HRESULT put_TextColor(IMmColor* color) override;
    HRESULT get_HasHyperlink(VARIANT_BOOL* has) override;
    HRESULT get_Hyperlink(IMmHyperlink** hyperlink) override;
    HRESULT AddHyperlink(BSTR address, IMmHyperlink** hyperlink) override;
    HRESULT get_Attachments(IMmAttachments** attachments) override;

protected:
    MmTopicImpl(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, std::u16string guid);
    ~MmTopicImpl() = default;
    // Makes a part object (task, notes ...) of this topic once the topic is known to be there.
    template <class Part, class Itf, class... Args> HRESULT part(Itf** out, Args&&... args);
    HRESULT color(MapColor MapTopic::*field, IMmColor** out);
    HRESULT setColor(MapColor MapTopic::*field, IMmColor* color);

    std::shared_ptr<MmModel> model_;
};

class CMm6Topic final : public com::ObjectRoot<CMm6Topic>, public MmTopicImpl<MmVersion<6>> {
    BN_INTERFACE_MAP(CMm6Topic, IMm6Topic)

public:
    CMm6Topic(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, std::u16string guid)
        : MmTopicImpl(std::move(model), std::move(map), std::move(guid))
    {
    }

private:
    ~CMm6Topic() = default;
};

// A version 5 topic is also the object of its own events: IMm5MapObject, of kind 1.
class CMm5Topic final : public com::ObjectRoot<CMm5Topic>,
                        public MmTopicImpl<MmVersion<5>>,
                        public com::IDispatchImpl<IMm5MapObject> {
    BN_INTERFACE_MAP(CMm5Topic, IMm5Topic, IMm5MapObject)

public:
    CMm5Topic(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, std::u16string guid)
        : MmTopicImpl(std::move(model), std::move(map), std::move(guid))
    {
    }
    // IMm5MapObject; its Document is the topic's (one member serves both interfaces).
    HRESULT get_Document(IMm5Document** document) override { return MmTopicImpl::get_Document(document); }
    HRESULT get_Kind(LONG* kind) override;

private:
    ~CMm5Topic() = default;
};

} // namespace bn::standins::mm
