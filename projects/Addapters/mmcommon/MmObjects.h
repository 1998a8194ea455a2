// Small reads and writes on MindManager's objects that both adapters make. Version 5 and version 6
// hand out topics and maps under interfaces of their own with the same members, so each read is
// written once for either: `Topic` is IMm5Topic or IMm6Topic, `Document` its map's interface.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/rpc/LocalServer.h"
#include "typelib/MindManager.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace mmobj
{

using bn::com::CComPtr;

namespace detail
{
// The interface a getter hands out: T for HRESULT (C::*)(T**).
template <class Getter> struct OutItf;
template <class C, class T> struct OutItf<HRESULT (C::*)(T**)> {
    using type = T;
};
} // namespace detail

template <class Itf> CComPtr<Itf> As(IUnknown* object)
{
    CComPtr<Itf> typed;
    if (object) object->QueryInterface(BN_UUIDOF(Itf), reinterpret_cast<void**>(&typed));
    return typed;
}

// The topic's GUID text; empty when it cannot be read.
template <class Topic> std::u16string TopicGuid(Topic* topic)
{
    bn::com::CComBSTR guid;
    if (!topic || FAILED(topic->get_Guid(&guid))) return {};
    return std::u16string(guid.view());
}

template <class Topic> bool IsCentral(Topic* topic)
{
    VARIANT_BOOL central = VARIANT_FALSE;
    return topic && SUCCEEDED(topic->get_IsCentralTopic(&central)) && central == VARIANT_TRUE;
}

template <class Topic> CComPtr<Topic> ParentOf(Topic* topic)
{
    CComPtr<Topic> parent;
    if (topic && topic->get_ParentTopic(&parent) != S_OK) parent = nullptr;
    return parent;
}

// The map of a topic, as the topic's version types it.
template <class Topic> auto DocumentOf(Topic* topic)
{
    using Document = typename detail::OutItf<decltype(&Topic::get_Document)>::type;
    CComPtr<Document> document;
    if (topic && FAILED(topic->get_Document(&document))) document = nullptr;
    return document;
}

template <class Topic> CComPtr<IMmTopics> SubTopicsOf(Topic* topic)
{
    CComPtr<IMmTopics> topics;
    if (topic && FAILED(topic->get_SubTopics(&topics))) topics = nullptr;
    return topics;
}

inline LONG CountOf(IMmTopics* topics)
{
    LONG count = 0;
    if (!topics || FAILED(topics->get_Count(&count)) || count < 0) return 0;
    return count;
}

// The topic at `position` (from 1); none past the end.
template <class Topic> CComPtr<Topic> TopicAt(IMmTopics* topics, LONG position)
{
    CComPtr<IDispatch> item;
    if (!topics || topics->get_Item(position, &item) != S_OK) return nullptr;
    return As<Topic>(item);
}

template <class Document> auto CentralTopicOf(Document* document)
{
    using Topic = typename detail::OutItf<decltype(&Document::get_CentralTopic)>::type;
    CComPtr<Topic> central;
    if (document && FAILED(document->get_CentralTopic(&central))) central = nullptr;
    return central;
}

// A custom attribute of `group`: nothing when the group or the name cannot be had.
template <class Topic>
std::optional<std::u16string> GetAttribute(Topic* topic, BSTR group, std::u16string_view name)
{
    CComPtr<IMmCustomAttributes> attributes;
    if (!topic || FAILED(topic->get_CustomAttributes(group, &attributes)) || !attributes) return std::nullopt;
    bn::com::CComBSTR value;
    if (attributes->GetAttributeValue(bn::com::CComBSTR(name), &value) != S_OK) return std::nullopt;
    return std::u16string(value.view());
}

template <class Topic>
HRESULT SetAttribute(Topic* topic, BSTR group, std::u16string_view name, std::u16string_view value)
{
    CComPtr<IMmCustomAttributes> attributes;
    HRESULT hr = topic ? topic->get_CustomAttributes(group, &attributes) : E_POINTER;
    if (FAILED(hr) || !attributes) return FAILED(hr) ? hr : E_FAIL;
    return attributes->SetAttributeValue(bn::com::CComBSTR(name), bn::com::CComBSTR(value));
}

// The selected topics none of whose ancestors is selected too, in selection order. Topics are told
// apart by their GUIDs: MindManager may hand out a new object for each ask.
template <class Topic> std::vector<CComPtr<Topic>> TopmostSelected(IMmSelection* selection)
{
    std::vector<CComPtr<Topic>> selected, picked;
    std::vector<std::u16string> guids;
    LONG count = 0;
    if (!selection || FAILED(selection->get_Count(&count))) return picked;
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IDispatch> item;
        if (FAILED(selection->get_Item(i, &item))) continue;
        if (CComPtr<Topic> topic = As<Topic>(item)) {
            guids.push_back(TopicGuid(topic.p));
            selected.push_back(std::move(topic));
        }
    }
    for (const CComPtr<Topic>& topic : selected) {
        bool underSelected = false;
        for (CComPtr<Topic> up = ParentOf(topic.p); up && !underSelected; up = ParentOf(up.p))
            underSelected = std::find(guids.begin(), guids.end(), TopicGuid(up.p)) != guids.end();
        if (!underSelected) picked.push_back(topic);
    }
    return picked;
}

// Calls `f` with each of a topic's links.
template <class F> void ForEachRelationship(IMmRelationships* relationships, F&& f)
{
    LONG count = 0;
    if (!relationships || FAILED(relationships->get_Count(&count))) return;
    for (LONG i = 1; i <= count; ++i) { // counted from 1, as every collection of MindManager's
        CComPtr<IMmRelationship> relationship;
        if (FAILED(relationships->get_Item(i, &relationship)) || !relationship) continue;
        f(relationship.p);
    }
}

// The text of a link's first label; empty when it has none.
template <class Topic> std::u16string RelationshipLabel(IMmRelationship* relationship)
{
    std::u16string label;
    CComPtr<IMmTopics> labels;
    if (SUCCEEDED(relationship->get_Labels(&labels)) && CountOf(labels) > 0) {
        bn::com::CComBSTR text;
        const CComPtr<Topic> first = TopicAt<Topic>(labels, 1);
        if (first && SUCCEEDED(first->get_Text(&text))) label = std::u16string(text.view());
    }
    return label;
}

// A link between two topics as the adapters keep it across a rebuild of the maps: the tasks of its
// two ends (0 for a topic tied to none), the text of its first label, and its element as MindManager
// gave it (empty when it gave none) with the GUIDs its ends had then, which the element names.
struct Relationship {
    LONG from = 0, to = 0;
    std::u16string label;
    std::u16string xml, fromGuid, toGuid;
};

// The relationships a walk has met, so that one met at both of its ends is kept once (its element
// tells apart two with the same ends and label).
using RelationshipKeys = std::set<std::tuple<LONG, LONG, std::u16string, std::u16string>>;

// A link as MindManager gives it: the GUIDs of its two ends ("" for one that gives no topic, such as
// a floating one), the text of its first label and its element ("" when it gives none).
struct Link {
    std::u16string from, to, label, xml;
};

// Calls `f` with each of the topic's links.
template <class Topic, class F> void ForEachLink(Topic* topic, F&& f)
{
    CComPtr<IMmRelationships> relationships;
    if (FAILED(topic->get_Relationships(-1, &relationships))) return;
    ForEachRelationship(relationships, [&](IMmRelationship* relationship) {
        CComPtr<IDispatch> one, two;
        relationship->get_Topic1(&one);
        relationship->get_Topic2(&two);
        bn::com::CComBSTR xml;
        if (FAILED(relationship->get_Xml(&xml))) xml.Empty();
        f(Link{TopicGuid(As<Topic>(one).p), TopicGuid(As<Topic>(two).p), RelationshipLabel<Topic>(relationship),
               std::u16string(xml.view())});
    });
}

// Appends `link` to `out` with each end's task as `taskOfGuid` gives it. A topic lists the links at
// both of its ends, so a link between two topics of a walk is met twice: `seen` keeps it once.
template <class TaskOfGuid>
void AddRelationship(const Link& link, const TaskOfGuid& taskOfGuid, RelationshipKeys& seen,
                     std::vector<Relationship>& out)
{
    Relationship entry{taskOfGuid(link.from), taskOfGuid(link.to), link.label, link.xml, link.from, link.to};
    if (seen.emplace(entry.from, entry.to, entry.label, entry.xml).second) out.push_back(std::move(entry));
}


// Whether `from` has a link to `to` whose first label reads `label`.
template <class Topic> bool HasRelationship(Topic* from, Topic* to, std::u16string_view label)
{
    CComPtr<IMmRelationships> relationships;
    if (!from || !to || FAILED(from->get_Relationships(-1, &relationships))) return false;
    const std::u16string fromGuid = TopicGuid(from), toGuid = TopicGuid(to);
    bool found = false;
    ForEachRelationship(relationships, [&](IMmRelationship* relationship) {
        CComPtr<IDispatch> one, two;
        relationship->get_Topic1(&one);
        relationship->get_Topic2(&two);
        if (!found && TopicGuid(As<Topic>(one).p) == fromGuid && TopicGuid(As<Topic>(two).p) == toGuid &&
            RelationshipLabel<Topic>(relationship) == label)
            found = true;
    });
    return found;
}

// Sets the topic's link (its address and arguments, on the link it has or a new one), or deletes the
// link it has when there is to be none.
template <class Topic>
void WriteHyperlink(Topic* topic, bool present, std::u16string_view address, std::u16string_view arguments)
{
    VARIANT_BOOL has = VARIANT_FALSE;
    topic->get_HasHyperlink(&has);
    CComPtr<IMmHyperlink> link;
    if (present) {
        if (has == VARIANT_TRUE && SUCCEEDED(topic->get_Hyperlink(&link)) && link)
            link->put_Address(bn::com::CComBSTR(address));
        else if (FAILED(topic->AddHyperlink(bn::com::CComBSTR(address), &link)))
            link = nullptr;
        if (link) link->put_Arguments(bn::com::CComBSTR(arguments));
    } else if (has == VARIANT_TRUE && SUCCEEDED(topic->get_Hyperlink(&link)) && link) {
        link->Delete();
    }
}

// Colours as COLORREF (0x00BBGGRR) with an alpha.
struct Color {
    LONG alpha = 255;
    LONG colorref = 0;
};

inline std::optional<Color> ReadColor(IMmColor* color)
{
    if (!color) return std::nullopt;
    LONG a = 255, r = 0, g = 0, b = 0;
    if (FAILED(color->get_Alpha(&a)) || FAILED(color->get_Red(&r)) || FAILED(color->get_Green(&g)) ||
        FAILED(color->get_Blue(&b)))
        return std::nullopt;
    return Color{a, (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)};
}

inline void WriteColor(IMmColor* color, LONG alpha, LONG colorref)
{
    color->put_Alpha(alpha & 0xFF);
    color->put_Red(colorref & 0xFF);
    color->put_Green((colorref >> 8) & 0xFF);
    color->put_Blue((colorref >> 16) & 0xFF);
}

// Puts a colour through the topic's fill (or text) colour object and back: the object is a copy.
template <class Topic> void WriteFillColor(Topic* topic, LONG alpha, LONG colorref)
{
    CComPtr<IMmColor> color;
    if (!topic || FAILED(topic->get_FillColor(&color)) || !color) return;
    WriteColor(color, alpha, colorref);
    topic->put_FillColor(color);
}

template <class Topic> void WriteTextColor(Topic* topic, LONG alpha, LONG colorref)
{
    CComPtr<IMmColor> color;
    if (!topic || FAILED(topic->get_TextColor(&color)) || !color) return;
    WriteColor(color, alpha, colorref);
    topic->put_TextColor(color);
}

// Whether a failed call says MindManager's process is gone.
inline bool IsGone(HRESULT hr)
{
    return bn::com::rpc::isPeerGone(hr);
}

} // namespace mmobj
