// Small reads and writes on MindManager 6's objects that the adapter's parts share: typed views of
// the dispatch objects MindManager hands out, a topic's GUID, its custom attributes and colours.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/MindManager.h"

#include <optional>
#include <string>
#include <string_view>

namespace mm6
{

using bn::com::CComPtr;

CComPtr<IMm6Topic> AsTopic(IUnknown* object);
CComPtr<IMm6Document> AsDocument(IUnknown* object);

// The topic's GUID text; empty when it cannot be read.
std::u16string TopicGuid(IMm6Topic* topic);
bool IsCentral(IMm6Topic* topic);
CComPtr<IMm6Topic> ParentOf(IMm6Topic* topic);
CComPtr<IMm6Document> DocumentOf(IMm6Topic* topic);
CComPtr<IMmTopics> SubTopicsOf(IMm6Topic* topic);
LONG CountOf(IMmTopics* topics);
// The topic at `position` (from 1); none past the end.
CComPtr<IMm6Topic> TopicAt(IMmTopics* topics, LONG position);
CComPtr<IMm6Topic> CentralTopicOf(IMm6Document* document);

// A custom attribute of `group`: nothing when the group or the name cannot be had.
std::optional<std::u16string> GetAttribute(IMm6Topic* topic, BSTR group, std::u16string_view name);
void SetAttribute(IMm6Topic* topic, BSTR group, std::u16string_view name, std::u16string_view value);

// Colours as COLORREF (0x00BBGGRR) with an alpha.
struct Color {
    LONG alpha = 255;
    LONG colorref = 0;
};
std::optional<Color> ReadColor(IMmColor* color);
// Puts a colour through the topic's fill (or text) colour object and back.
void WriteFillColor(IMm6Topic* topic, LONG alpha, LONG colorref);
void WriteTextColor(IMm6Topic* topic, LONG alpha, LONG colorref);

// Whether a failed call says MindManager's process is gone.
bool IsGone(HRESULT hr);

} // namespace mm6
