#include "Addapters/mm6/Mm6Objects.h"

namespace mm6
{

CComPtr<IMm6Topic> AsTopic(IUnknown* object)
{
    CComPtr<IMm6Topic> topic;
    if (object) object->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic));
    return topic;
}

CComPtr<IMm6Document> AsDocument(IUnknown* object)
{
    CComPtr<IMm6Document> document;
    if (object) object->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&document));
    return document;
}

std::u16string TopicGuid(IMm6Topic* topic)
{
    bn::com::CComBSTR guid;
    if (!topic || FAILED(topic->get_Guid(&guid))) return {};
    return std::u16string(guid.view());
}

bool IsCentral(IMm6Topic* topic)
{
    VARIANT_BOOL central = VARIANT_FALSE;
    return topic && SUCCEEDED(topic->get_IsCentralTopic(&central)) && central == VARIANT_TRUE;
}

CComPtr<IMm6Topic> ParentOf(IMm6Topic* topic)
{
    CComPtr<IMm6Topic> parent;
    if (topic && topic->get_ParentTopic(&parent) != S_OK) parent = nullptr;
    return parent;
}

CComPtr<IMm6Document> DocumentOf(IMm6Topic* topic)
{
    CComPtr<IMm6Document> document;
    if (topic && FAILED(topic->get_Document(&document))) document = nullptr;
    return document;
}

CComPtr<IMmTopics> SubTopicsOf(IMm6Topic* topic)
{
    CComPtr<IMmTopics> topics;
    if (topic && FAILED(topic->get_SubTopics(&topics))) topics = nullptr;
    return topics;
}

LONG CountOf(IMmTopics* topics)
{
    LONG count = 0;
    if (!topics || FAILED(topics->get_Count(&count)) || count < 0) return 0;
    return count;
}

CComPtr<IMm6Topic> TopicAt(IMmTopics* topics, LONG position)
{
    CComPtr<IDispatch> item;
    if (!topics || topics->get_Item(position, &item) != S_OK) return nullptr;
    return AsTopic(item);
}

CComPtr<IMm6Topic> CentralTopicOf(IMm6Document* document)
{
    CComPtr<IMm6Topic> central;
    if (document && FAILED(document->get_CentralTopic(&central))) central = nullptr;
    return central;
}

std::optional<std::u16string> GetAttribute(IMm6Topic* topic, BSTR group, std::u16string_view name)
{
    CComPtr<IMmCustomAttributes> attributes;
    if (!topic || FAILED(topic->get_CustomAttributes(group, &attributes)) || !attributes) return std::nullopt;
    bn::com::CComBSTR value;
    if (attributes->GetAttributeValue(bn::com::CComBSTR(name), &value) != S_OK) return std::nullopt;
    return std::u16string(value.view());
}

void SetAttribute(IMm6Topic* topic, BSTR group, std::u16string_view name, std::u16string_view value)
{
    CComPtr<IMmCustomAttributes> attributes;
    if (!topic || FAILED(topic->get_CustomAttributes(group, &attributes)) || !attributes) return;
    attributes->SetAttributeValue(bn::com::CComBSTR(name), bn::com::CComBSTR(value));
}

std::optional<Color> ReadColor(IMmColor* color)
{
    if (!color) return std::nullopt;
    LONG a = 255, r = 0, g = 0, b = 0;
    if (FAILED(color->get_Alpha(&a)) || FAILED(color->get_Red(&r)) || FAILED(color->get_Green(&g)) ||
        FAILED(color->get_Blue(&b)))
        return std::nullopt;
    return Color{a, (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)};
}

namespace
{

void WriteColor(IMmColor* color, LONG alpha, LONG colorref)
{
    color->put_Alpha(alpha & 0xFF);
    color->put_Red(colorref & 0xFF);
    color->put_Green((colorref >> 8) & 0xFF);
    color->put_Blue((colorref >> 16) & 0xFF);
}

} // namespace

void WriteFillColor(IMm6Topic* topic, LONG alpha, LONG colorref)
{
    CComPtr<IMmColor> color;
    if (!topic || FAILED(topic->get_FillColor(&color)) || !color) return;
    WriteColor(color, alpha, colorref);
    topic->put_FillColor(color);
}

void WriteTextColor(IMm6Topic* topic, LONG alpha, LONG colorref)
{
    CComPtr<IMmColor> color;
    if (!topic || FAILED(topic->get_TextColor(&color)) || !color) return;
    WriteColor(color, alpha, colorref);
    topic->put_TextColor(color);
}

bool IsGone(HRESULT hr)
{
    return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_UNAVAILABLE;
}

} // namespace mm6
