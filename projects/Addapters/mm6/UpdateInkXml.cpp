#include "Addapters/mm6/UpdateInkXml.h"

#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicInkText.h"
#include "platform/xml/XmlEscape.h"

std::optional<std::u16string> UpdateInkXml(std::u16string_view xml, bool tabletCaption, std::u16string_view tabletData)
{
    // A text caption without ink needs no change: it is then not parsed whole (a topic's text may
    // hold a caption of megabytes). Every ink group's name holds this, whatever its prefix.
    if (!tabletCaption && xml.find(u"InkGroup") == std::u16string_view::npos) return std::nullopt;
    TopicInkText ink;
    if (!ink.parse(xml)) return std::nullopt;
    const TopicXmlText& topic = ink.topic();
    const TopicXmlText::Element& top = topic.top();

    TextEdits edits;
    size_t sketch = std::u16string_view::npos;
    for (size_t i = 0; i < topic.children().size(); ++i) {
        const TopicXmlText::Element& child = topic.children()[i];
        if (ink.partOf(i) == TopicInkText::Part::InkGroup)
            edits.erase(child.begin, child.end);
        else if (ink.partOf(i) == TopicInkText::Part::NoteSketch && sketch == std::u16string_view::npos)
            sketch = child.begin;
    }
    if (tabletCaption) {
        const TopicInkText::Name group = ink.app(u"InkGroup"), data = ink.app(u"InkData"), base64 = ink.core(u"Base64");
        const std::u16string element = u"<" + group.qualified + u"><" + data.qualified + u"><" + base64.qualified +
                                       base64.declaration + u">" +
                                       bn::xml::escapedText(tabletData.empty() ? kEmptyInk : tabletData) + u"</" +
                                       base64.qualified + u"></" + data.qualified + u"></" + group.qualified + u">";
        if (sketch != std::u16string_view::npos) {
            edits.insert(sketch, element);
        } else if (top.empty) {
            // "<ap:Topic .../>" opens up to take its first child: its "/>" becomes ">", group, end tag.
            edits.replace(top.startTagEnd - 2, top.end, u">" + element + u"</" + std::u16string(top.name) + u">");
        } else {
            edits.insert(top.endTagBegin, element);
        }
    }
    if (edits.empty()) return std::nullopt;
    return edits.applyTo(xml);
}
