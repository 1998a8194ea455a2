/*
 * Implements a topic object over the shared map state as a template instantiated for MmVersion<6>
 * and MmVersion<5>, with CMm5Topic adding get_Kind. A topic keeps only its GUID and finds itself
 * again on each call. Simple properties go through the part's read and change helpers, structural
 * edits such as rename, insert, delete and select go to MmModel, and sub-objects (task, notes,
 * font, hyperlink, attachments, custom attributes) are made by part() from the same map and GUID.
 * Errors from helpers and the model are returned as they come.
 */
#include "standins/mindmanager/CMmTopic.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "standins/mindmanager/CMmAttachments.h"
#include "standins/mindmanager/CMmColor.h"
#include "standins/mindmanager/CMmCustomAttributes.h"
#include "standins/mindmanager/CMmFont.h"
#include "standins/mindmanager/CMmHyperlink.h"
#include "standins/mindmanager/CMmNotes.h"
#include "standins/mindmanager/CMmRelationships.h"
#include "standins/mindmanager/CMmTask.h"
#include "standins/mindmanager/CMmTopics.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/MapXml.h"
#include "standins/mindmanager/TopicXml.h"

#include <cstring>

namespace bn::standins::mm {

template <class V>
MmTopicImpl<V>::MmTopicImpl(std::shared_ptr<MmModel> model, std::shared_ptr<MapState> map, std::u16string guid)
    : TopicPart(std::move(map), std::move(guid)), model_(std::move(model))
{
}

// Refuses with E_UNEXPECTED before creating anything when the topic is gone; each part gets the
// map and this GUID first, then any extra arguments, such as the attribute group.
template <class V> template <class Part, class Itf, class... Args> HRESULT MmTopicImpl<V>::part(Itf** out, Args&&... args)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!map_->topic(guid_)) return E_UNEXPECTED;
    return com::createInstance<Part>(BN_UUIDOF(Itf), reinterpret_cast<void**>(out), map_, guid_,
                                     std::forward<Args>(args)...);
}

template <class V> HRESULT MmTopicImpl<V>::get_Guid(BSTR* guid)
{
    return read([&](const MapTopic& t) { return copyText(t.guid, guid); });
}

template <class V> HRESULT MmTopicImpl<V>::get_Text(BSTR* text)
{
    return read([&](const MapTopic& t) { return copyText(t.text, text); });
}

template <class V> HRESULT MmTopicImpl<V>::put_Text(BSTR text)
{
    // Renaming goes to the model instead of change, with the BSTR copied into an owned string
    // first.
    return model_->renameTopic(*map_, guid_, std::u16string(com::bstrView(text)));
}

template <class V> HRESULT MmTopicImpl<V>::get_Document(Document** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!map_->topic(guid_)) return E_UNEXPECTED;
    com::CComPtr<IDispatch> d;
    HRESULT hr = model_->documentObject(*map_, &d);
    // The model hands back an IDispatch, and QueryInterface then gives the typed Document with its
    // own added reference.
    return FAILED(hr) ? hr : d->QueryInterface(BN_UUIDOF(Document), reinterpret_cast<void**>(document));
}

template <class V> HRESULT MmTopicImpl<V>::get_ParentTopic(Topic** parent)
{
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const MapTopic* t = map_->topic(guid_);
    if (!t) return E_UNEXPECTED;
    if (!t->parent()) return S_FALSE; // the central topic, a label or a topic not yet linked
    com::CComPtr<IDispatch> p;
    HRESULT hr = model_->topicObject(*map_, t->parent()->guid, &p);
    return FAILED(hr) ? hr : p->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(parent));
}

template <class V> HRESULT MmTopicImpl<V>::get_IsCentralTopic(VARIANT_BOOL* central)
{
    if (!central) return E_POINTER;
    return read([&](const MapTopic& t) {
        *central = flag(&t == &map_->doc.central());
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_IsDetached(VARIANT_BOOL* detached)
{
    if (!detached) return E_POINTER;
    return read([&](const MapTopic& t) {
        *detached = flag(!t.parent() && !t.label && &t != &map_->doc.central());
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_IsLabel(VARIANT_BOOL* label)
{
    if (!label) return E_POINTER;
    return read([&](const MapTopic& t) {
        *label = flag(t.label);
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_Collapsed(VARIANT_BOOL* collapsed)
{
    if (!collapsed) return E_POINTER;
    return read([&](const MapTopic& t) {
        *collapsed = flag(t.collapsed);
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::put_Collapsed(VARIANT_BOOL collapsed)
{
    return change([&](MapTopic& t) {
        t.collapsed = collapsed != VARIANT_FALSE;
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_SubTopics(IMmTopics** topics)
{
    if (!topics) return E_POINTER;
    *topics = nullptr;
    if (!map_->topic(guid_)) return E_UNEXPECTED;
    // A GUID with relationship id 0 asks CMmTopics for this topic's subtopics; a relationship's
    // get_Labels passes an empty GUID and its id instead.
    return com::createInstance<CMmTopics>(IID_IMmTopics, reinterpret_cast<void**>(topics), model_, map_, guid_, uint64_t(0));
}

template <class V> HRESULT MmTopicImpl<V>::get_AllSubTopics(IMmTopics** topics) { return get_SubTopics(topics); }

template <class V> HRESULT MmTopicImpl<V>::AddSubTopic(BSTR text, Topic** topic)
{
    if (!topic) return E_POINTER;
    *topic = nullptr;
    std::u16string guid;
    // The new topic's GUID comes back through the last argument, and its object is then fetched
    // from the model and queried for Topic.
    HRESULT hr = model_->insertTopic(*map_, guid_, -1, std::u16string(com::bstrView(text)), &guid);
    if (FAILED(hr)) return hr;
    com::CComPtr<IDispatch> t;
    hr = model_->topicObject(*map_, guid, &t);
    return FAILED(hr) ? hr : t->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(topic));
}

template <class V> HRESULT MmTopicImpl<V>::Delete() { return model_->deleteTopic(*map_, guid_); }

template <class V> HRESULT MmTopicImpl<V>::Select() { return model_->select(*map_, guid_, false); }

template <class V> HRESULT MmTopicImpl<V>::get_Relationships(LONG, IMmRelationships** relationships)
{
    if (!relationships) return E_POINTER;
    *relationships = nullptr;
    if (!map_->topic(guid_)) return E_UNEXPECTED;
    return com::createInstance<CMmRelationships>(IID_IMmRelationships, reinterpret_cast<void**>(relationships),
                                                 model_, map_, guid_);
}

template <class V> HRESULT MmTopicImpl<V>::get_CustomAttributes(BSTR group, IMmCustomAttributes** attributes)
{
    // The group name is copied into an owned string and reaches the part after the map and GUID.
    return part<CMmCustomAttributes>(attributes, std::u16string(com::bstrView(group)));
}

template <class V> HRESULT MmTopicImpl<V>::get_Xml(BSTR* xml)
{
    if (!xml) return E_POINTER;
    return read([&](const MapTopic& t) {
        std::string out;
        // A writer made from the map document writes the topic into a UTF-8 string, which then
        // becomes the BSTR; a null BSTR means E_OUTOFMEMORY.
        topicWriter(map_->doc).write(out, t, true);
        *xml = com::allocBstrUtf8(out);
        return *xml ? S_OK : E_OUTOFMEMORY;
    });
}

// Applies all the element holds that the stand-in models, and keeps the rest for the next get and
// the map file; the topic keeps its own GUID and its subtopics (a topic's XML holds its subtopics,
// which stay topics of their own). Anything that is not a topic element changes nothing.
template <class V> HRESULT MmTopicImpl<V>::put_Xml(BSTR xml)
{
    // The existence check comes first, so a gone topic answers E_UNEXPECTED even for XML that
    // would not parse.
    if (!map_->topic(guid_)) return E_UNEXPECTED;
    MapTopic read;
    std::string reason;
    // Parsing happens before change, so XML that fails leaves the topic as it was and only sets
    // error info with the reader's reason. The local named read hides the read helper for the rest
    // of this method.
    if (!readTopicXml(com::utf16ToUtf8(com::bstrView(xml)), map_->doc, model_->entryResolver(), read, reason)) {
        com::setErrorInfo("Map editor stand-in", "The topic's XML was not applied: " + reason + ".",
                          BN_UUIDOF(Topic));
        return E_INVALIDARG;
    }
    return change([&](MapTopic& t) {
        // Only these fields are copied; the GUID, the parent, the subtopics and the label flag
        // stay as they were, so a new field that the reader fills must be added here to take
        // effect.
        t.text = std::move(read.text);
        t.notesRtf = std::move(read.notesRtf);
        t.notesXhtml = std::move(read.notesXhtml);
        t.notesAsRead = read.notesAsRead;
        t.notePictures = std::move(read.notePictures);
        t.task = read.task;
        t.font = std::move(read.font);
        t.fill = read.fill;
        t.textColor = read.textColor;
        t.hyperlink = std::move(read.hyperlink);
        t.attachments = std::move(read.attachments);
        t.attributes = std::move(read.attributes);
        t.collapsed = read.collapsed;
        t.form = std::move(read.form);
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_Task(IMmTask** task) { return part<CMmTask>(task); }
template <class V> HRESULT MmTopicImpl<V>::get_Notes(IMmNotes** notes) { return part<CMmNotes>(notes); }
template <class V> HRESULT MmTopicImpl<V>::get_Font(IMmFont** font) { return part<CMmFont>(font); }

template <class V> HRESULT MmTopicImpl<V>::color(MapColor MapTopic::*field, IMmColor** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    // The color object is made inside read from the topic's current value of the chosen field.
    return read([&](const MapTopic& t) { return CMmColor::create(t.*field, out); });
}

template <class V> HRESULT MmTopicImpl<V>::setColor(MapColor MapTopic::*field, IMmColor* color)
{
    MapColor c;
    // The incoming color is read into a MapColor before change, so a color that cannot be read
    // returns its error with nothing changed.
    const HRESULT hr = CMmColor::read(color, c);
    if (FAILED(hr)) return hr;
    return change([&](MapTopic& t) {
        t.*field = c;
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_FillColor(IMmColor** c) { return color(&MapTopic::fill, c); }
template <class V> HRESULT MmTopicImpl<V>::put_FillColor(IMmColor* c) { return setColor(&MapTopic::fill, c); }
template <class V> HRESULT MmTopicImpl<V>::get_TextColor(IMmColor** c) { return color(&MapTopic::textColor, c); }
template <class V> HRESULT MmTopicImpl<V>::put_TextColor(IMmColor* c) { return setColor(&MapTopic::textColor, c); }

template <class V> HRESULT MmTopicImpl<V>::get_HasHyperlink(VARIANT_BOOL* has)
{
    if (!has) return E_POINTER;
    return read([&](const MapTopic& t) {
        *has = flag(t.hyperlink.present);
        return S_OK;
    });
}

template <class V> HRESULT MmTopicImpl<V>::get_Hyperlink(IMmHyperlink** hyperlink)
{
    if (!hyperlink) return E_POINTER;
    *hyperlink = nullptr;
    const MapTopic* t = map_->topic(guid_);
    if (!t) return E_UNEXPECTED;
    // A topic without a link gives S_FALSE and a null pointer, not an error.
    if (!t->hyperlink.present) return S_FALSE;
    return part<CMmHyperlink>(hyperlink);
}

template <class V> HRESULT MmTopicImpl<V>::AddHyperlink(BSTR address, IMmHyperlink** hyperlink)
{
    if (!hyperlink) return E_POINTER;
    *hyperlink = nullptr;
    const HRESULT hr = change([&](MapTopic& t) {
        // Replaces any link the topic had; hyperlink objects fetched earlier find the link by
        // GUID, so they see the new one.
        t.hyperlink = MapHyperlink{true, std::u16string(com::bstrView(address)), u"", true};
        return S_OK;
    });
    // The hyperlink object is made only after the change has succeeded.
    return FAILED(hr) ? hr : part<CMmHyperlink>(hyperlink);
}

template <class V> HRESULT MmTopicImpl<V>::get_Attachments(IMmAttachments** attachments)
{
    return part<CMmAttachments>(attachments);
}

// Both versions are instantiated here because the member definitions exist only in this file.
template class MmTopicImpl<MmVersion<6>>;
template class MmTopicImpl<MmVersion<5>>;

HRESULT CMm5Topic::get_Kind(LONG* kind)
{
    // Answers 1 for every topic without looking at the map, even when the map is closed.
    if (!kind) return E_POINTER;
    *kind = 1;
    return S_OK;
}

} // namespace bn::standins::mm
