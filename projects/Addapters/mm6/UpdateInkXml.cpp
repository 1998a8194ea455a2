#include "Addapters/mm6/UpdateInkXml.h"

#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "platform/xml/XmlEscape.h"

std::optional<std::u16string> UpdateInkXml(std::u16string_view xml, bool tabletCaption, std::u16string_view tabletData)
{
    TopicXmlText topic;
    if (!topic.parse(xml) || topic.top().name != u"ap:Topic") return std::nullopt;
    const TopicXmlText::Element& top = topic.top();

    TextEdits edits;
    size_t sketch = std::u16string_view::npos;
    for (const TopicXmlText::Element& child : topic.children()) {
        if (child.name == u"ap:InkGroup")
            edits.erase(child.begin, child.end);
        else if (child.name == u"ap:OneInkSketch" && sketch == std::u16string_view::npos)
            sketch = child.begin;
    }
    if (tabletCaption) {
        const std::u16string group = u"<ap:InkGroup><ap:InkData><cor:Base64>" +
                                     bn::xml::escapedText(tabletData.empty() ? kEmptyInk : tabletData) +
                                     u"</cor:Base64></ap:InkData></ap:InkGroup>";
        if (sketch != std::u16string_view::npos) {
            edits.insert(sketch, group);
        } else if (top.empty) {
            // "<ap:Topic .../>" opens up to take its first child: its "/>" becomes ">", group, end tag.
            edits.replace(top.startTagEnd - 2, top.end, u">" + group + u"</" + std::u16string(top.name) + u">");
        } else {
            edits.insert(top.endTagBegin, group);
        }
    }
    return edits.applyTo(xml);
}
