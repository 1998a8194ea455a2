/*
 * Gives MindManager 6's topic, document, collection and colour calls fixed IMm6 types by
 * forwarding each one to the shared mmobj helpers. The only conversion is in ReadColor, where
 * mmobj's colour result is turned into this namespace's Color.
 */
#include "Addapters/mm6/Mm6Objects.h"

#include "Addapters/mmcommon/MmObjects.h"

namespace mm6
{

CComPtr<IMm6Topic> AsTopic(IUnknown* object)
{
    return mmobj::As<IMm6Topic>(object);
}

CComPtr<IMm6Document> AsDocument(IUnknown* object)
{
    return mmobj::As<IMm6Document>(object);
}

std::u16string TopicGuid(IMm6Topic* topic)
{
    return mmobj::TopicGuid(topic);
}

bool IsCentral(IMm6Topic* topic)
{
    return mmobj::IsCentral(topic);
}

CComPtr<IMm6Topic> ParentOf(IMm6Topic* topic)
{
    return mmobj::ParentOf(topic);
}

CComPtr<IMm6Document> DocumentOf(IMm6Topic* topic)
{
    return mmobj::DocumentOf(topic);
}

CComPtr<IMmTopics> SubTopicsOf(IMm6Topic* topic)
{
    return mmobj::SubTopicsOf(topic);
}

LONG CountOf(IMmTopics* topics)
{
    return mmobj::CountOf(topics);
}

CComPtr<IMm6Topic> TopicAt(IMmTopics* topics, LONG position)
{
    // The template argument makes the shared lookup return an IMm6Topic rather than a generic
    // topic.
    return mmobj::TopicAt<IMm6Topic>(topics, position);
}

CComPtr<IMm6Topic> CentralTopicOf(IMm6Document* document)
{
    return mmobj::CentralTopicOf(document);
}

std::optional<std::u16string> GetAttribute(IMm6Topic* topic, BSTR group, std::u16string_view name)
{
    return mmobj::GetAttribute(topic, group, name);
}

void SetAttribute(IMm6Topic* topic, BSTR group, std::u16string_view name, std::u16string_view value)
{
    mmobj::SetAttribute(topic, group, name, value);
}

std::optional<Color> ReadColor(IMmColor* color)
{
    const auto read = mmobj::ReadColor(color);
    // A failed read stays nullopt rather than becoming a Color with its defaults of alpha 255 and
    // colorref 0.
    if (!read) return std::nullopt;
    // Copies only the two fields, alpha and colorref, from the shared result.
    return Color{read->alpha, read->colorref};
}

void WriteFillColor(IMm6Topic* topic, LONG alpha, LONG colorref)
{
    mmobj::WriteFillColor(topic, alpha, colorref);
}

void WriteTextColor(IMm6Topic* topic, LONG alpha, LONG colorref)
{
    mmobj::WriteTextColor(topic, alpha, colorref);
}

bool IsGone(HRESULT hr)
{
    return mmobj::IsGone(hr);
}

} // namespace mm6
