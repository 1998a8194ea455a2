// Small reads and writes on MindManager's objects that both adapters make. Version 5 and version 6
// hand out topics and maps under interfaces of their own with the same members, so each read is
// written once for either: `Topic` is IMm5Topic or IMm6Topic, `Document` its map's interface.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/MindManager.h"

#include <optional>
#include <string>
#include <string_view>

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
    return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_UNAVAILABLE;
}

} // namespace mmobj
