#include "Addapters/mm5/InkText.h"

#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "platform/xml/XmlEscape.h"

namespace {

bool parseTopic(std::u16string_view xml, TopicXmlText& topic)
{
    return topic.parse(xml) && topic.top().name == u"ap:Topic";
}

// Erases every child of the topic called `name`; false when there was none.
bool eraseChildren(const TopicXmlText& topic, std::u16string_view name, TextEdits& edits)
{
    bool found = false;
    for (const TopicXmlText::Element& child : topic.children()) {
        if (child.name != name)
            continue;
        edits.erase(child.begin, child.end);
        found = true;
    }
    return found;
}

std::u16string inkText(std::u16string_view ink)
{
    return bn::xml::escapedText(ink.empty() ? kEmptyInk : ink);
}

// What MindManager 5 reads as caption ink and note ink, character for character.
std::u16string inkFragment(std::u16string_view captionInk, std::u16string_view noteInk)
{
    return u"<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">" + inkText(captionInk) +
           u"</cor:Base64></ap:InkData></ap:InkGroup>"
           u"<ap:OneInkSketch><ap:InkSketch Dirty=\"0000000000000001\" OId=\"ZGaADs0KHkWcH2hmMhG0sA==\" "
           u"Gen=\"0000000000000000\"><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">" +
           inkText(noteInk) + u"</cor:Base64></ap:InkData></ap:InkSketch></ap:OneInkSketch>";
}

} // namespace

std::u16string RemoveInk(std::u16string_view xml, bool& xmlChanged)
{
    TopicXmlText topic;
    TextEdits edits;
    if (!parseTopic(xml, topic) || !eraseChildren(topic, u"ap:InkGroup", edits))
        return std::u16string(xml);
    eraseChildren(topic, u"ap:OneInkSketch", edits);
    xmlChanged = true;
    return edits.applyTo(xml);
}

std::u16string WriteInk(std::u16string_view xml, std::u16string_view captionInk, std::u16string_view noteInk,
                        bool& xmlChanged)
{
    TopicXmlText topic;
    if (!parseTopic(xml, topic) || topic.top().empty)
        return std::u16string(xml);
    TextEdits edits;
    for (const TopicXmlText::Element& child : topic.children()) {
        if (child.name != u"ap:Text")
            continue;
        if (const auto value = topic.attributeValue(child, u"PlainText"))
            edits.erase(value->first, value->second);
        break;
    }
    eraseChildren(topic, u"ap:InkGroup", edits);
    eraseChildren(topic, u"ap:OneInkSketch", edits);
    edits.insert(topic.top().endTagBegin, inkFragment(captionInk, noteInk));
    xmlChanged = true;
    return edits.applyTo(xml);
}
