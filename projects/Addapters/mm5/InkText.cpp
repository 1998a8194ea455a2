#include "Addapters/mm5/InkText.h"

#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicInkText.h"
#include "platform/xml/XmlEscape.h"

namespace {

using Part = TopicInkText::Part;

// Erases every child of the topic that is `part`; false when there was none.
bool eraseChildren(const TopicInkText& ink, Part part, TextEdits& edits)
{
    bool found = false;
    for (size_t i = 0; i < ink.topic().children().size(); ++i) {
        if (ink.partOf(i) != part)
            continue;
        const TopicXmlText::Element& child = ink.topic().children()[i];
        edits.erase(child.begin, child.end);
        found = true;
    }
    return found;
}

std::u16string inkText(std::u16string_view ink)
{
    return bn::xml::escapedText(ink.empty() ? kEmptyInk : ink);
}

// What MindManager 5 reads as caption ink and note ink, character for character, in the prefixes
// the topic binds to its namespaces.
std::u16string inkFragment(const TopicInkText& ink, std::u16string_view captionInk, std::u16string_view noteInk)
{
    const std::u16string group = ink.app(u"InkGroup").qualified, data = ink.app(u"InkData").qualified,
                         sketches = ink.app(u"OneInkSketch").qualified, sketch = ink.app(u"InkSketch").qualified;
    const TopicInkText::Name base64 = ink.core(u"Base64"), nil = ink.xsi(u"nil");
    const std::u16string dirty = u" Dirty=\"0000000000000001\"";
    const auto inkData = [&](std::u16string_view text) {
        return u"<" + data + dirty + u"><" + base64.qualified + u" " + nil.qualified + u"=\"false\"" +
               base64.declaration + nil.declaration + u">" + inkText(text) + u"</" + base64.qualified + u"></" +
               data + u">";
    };
    return u"<" + group + u">" + inkData(captionInk) + u"</" + group + u"><" + sketches + u"><" + sketch + dirty +
           u" OId=\"ZGaADs0KHkWcH2hmMhG0sA==\" Gen=\"0000000000000000\">" + inkData(noteInk) + u"</" + sketch +
           u"></" + sketches + u">";
}

} // namespace

std::u16string RemoveInk(std::u16string_view xml, bool& xmlChanged)
{
    // Nothing to remove without an ink group, whatever its prefix: the text is then not parsed (it
    // is asked for each text caption written, and may hold a whole branch).
    if (xml.find(u"InkGroup") == std::u16string_view::npos) return std::u16string(xml);
    TopicInkText ink;
    TextEdits edits;
    if (!ink.parse(xml) || !eraseChildren(ink, Part::InkGroup, edits))
        return std::u16string(xml);
    eraseChildren(ink, Part::NoteSketch, edits);
    xmlChanged = true;
    return edits.applyTo(xml);
}

std::u16string WriteInk(std::u16string_view xml, std::u16string_view captionInk, std::u16string_view noteInk,
                        bool& xmlChanged)
{
    TopicInkText ink;
    if (!ink.parse(xml) || ink.topic().top().empty)
        return std::u16string(xml);
    const TopicXmlText& topic = ink.topic();
    TextEdits edits;
    for (size_t i = 0; i < topic.children().size(); ++i) {
        if (ink.partOf(i) != Part::Caption)
            continue;
        if (const auto value = topic.attributeValue(topic.children()[i], u"PlainText"))
            edits.erase(value->first, value->second);
        break;
    }
    eraseChildren(ink, Part::InkGroup, edits);
    eraseChildren(ink, Part::NoteSketch, edits);
    edits.insert(topic.top().endTagBegin, inkFragment(ink, captionInk, noteInk));
    xmlChanged = true;
    return edits.applyTo(xml);
}
