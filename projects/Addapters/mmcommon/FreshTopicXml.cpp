#include "Addapters/mmcommon/FreshTopicXml.h"

#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicXmlParts.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "common/MmOid.h"
#include "common/MmValueText.h"
#include "platform/xml/XmlEscape.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{

// The value texts are ASCII.
std::u16string ascii(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string number(long value)
{
    return ascii(mmtext::NumberText(double(value)));
}


// The children of a topic that come before its task data, in the schema's order.
constexpr std::array<std::u16string_view, 18> kBeforeTask = {u"cor:Custom",
                                                             u"ap:SubTopics",
                                                             u"ap:FloatingTopics",
                                                             u"ap:OneBoundary",
                                                             u"ap:OneImage",
                                                             u"ap:TopicViewGroup",
                                                             u"ap:Text",
                                                             u"ap:Color",
                                                             u"ap:NotesGroup",
                                                             u"ap:Offset",
                                                             u"ap:IconsGroup",
                                                             u"ap:SubTopicShape",
                                                             u"ap:LabelFloatingTopicShape",
                                                             u"ap:CalloutFloatingTopicShape",
                                                             u"ap:TopicLayout",
                                                             u"ap:SubTopicsShape",
                                                             u"ap:SubTopicsVisibility",
                                                             u"ap:Hyperlink"};

// The parts a topic just added does not have: one of them means the topic holds more than its caption.
constexpr std::array<std::u16string_view, 6> kNotFresh = {
    u"ap:Task", u"ap:NotesGroup", u"ap:Hyperlink", u"ap:AttachmentGroup", u"ap:InkGroup", u"ap:OneInkSketch"};

// A COLORREF (0x00BBGGRR) with its alpha, each part its low byte.
std::u16string colorText(long alpha, long colorref)
{
    return ascii(mmtext::ColorText(MmColor{LONG(alpha & 0xFF), LONG(colorref & 0xFF), LONG((colorref >> 8) & 0xFF),
                                           LONG((colorref >> 16) & 0xFF)}));
}

std::u16string boolText(bool value)
{
    return ascii(mmtext::BoolText(value));
}

// The attributes of the caption's font element.
std::u16string fontAttributes(const FreshTopicFont& f)
{
    std::u16string out;
    AppendXmlAttribute(out, u"Name", f.name);
    AppendXmlAttribute(out, u"Size", number(f.size));
    AppendXmlAttribute(out, u"Bold", boolText(f.bold));
    AppendXmlAttribute(out, u"Italic", boolText(f.italic));
    AppendXmlAttribute(out, u"Underline", boolText(f.underline));
    if (f.strikeOut) AppendXmlAttribute(out, u"Strikethrough", boolText(*f.strikeOut));
    AppendXmlAttribute(out, u"Color", colorText(255, f.textColor));
    return out;
}

// Adds the font to the caption element "ap:Text" [begin, end) of `xml`: into its "ap:Font" child, or
// a new one. False when the caption holds more than an "ap:Font" without attributes (a formatting
// run or a font of its own would win over or clash with the one added).
bool addFont(std::u16string_view xml, const TopicXmlText::Element& text, const FreshTopicFont& font, TextEdits& edits)
{
    const std::u16string attributes = fontAttributes(font);
    if (text.empty) {
        edits.replace(text.startTagEnd - 2, text.end, u"><ap:Font" + attributes + u"/></ap:Text>");
        return true;
    }
    std::u16string_view content = xml.substr(text.startTagEnd, text.endTagBegin - text.startTagEnd);
    const auto blank = [](std::u16string_view s) {
        return std::all_of(s.begin(), s.end(),
                           [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
    };
    if (blank(content)) {
        edits.insert(text.startTagEnd, u"<ap:Font" + attributes + u"/>");
        return true;
    }
    for (const std::u16string_view bare :
         {std::u16string_view(u"<ap:Font/>"), std::u16string_view(u"<ap:Font></ap:Font>")}) {
        const size_t at = content.find(bare);
        if (at == std::u16string_view::npos) continue;
        if (!blank(content.substr(0, at)) || !blank(content.substr(at + bare.size()))) return false;
        edits.insert(text.startTagEnd + at + 8, attributes);
        return true;
    }
    return false;
}

} // namespace

std::optional<FreshTopicText> FreshTopicXml(std::u16string_view xml, const FreshTopicValues& values)
{
    if (!GroupFitsInXml(values.group, values.attributes)) return std::nullopt;
    if (values.font && (values.font->name.empty() || !FitsInXml(values.font->name) || values.font->size < 1 ||
                        values.font->size > 1638))
        return std::nullopt;
    if (values.percentComplete < -1 || values.percentComplete > 100 || values.durationUnitCode < 1 ||
        values.durationUnitCode > 3)
        return std::nullopt;

    TopicXmlText topic;
    if (!topic.parse(xml) || topic.top().name != u"ap:Topic" || !BindsMindManagerPrefixes(topic)) return std::nullopt;
    const TopicXmlText::Element& top = topic.top();
    const auto oid = topic.attributeValue(top, u"OId");
    if (!oid) return std::nullopt;
    const std::u16string_view oidText = xml.substr(oid->first, oid->second - oid->first);
    FreshTopicText result;
    result.guid = GuidFromOid(std::string(oidText.begin(), oidText.end()));
    if (result.guid.empty()) return std::nullopt;
    size_t taskAt = std::u16string_view::npos;
    const TopicXmlText::Element* caption = nullptr;
    for (const TopicXmlText::Element& child : topic.children()) {
        if (child.name == u"ap:Text" && !caption) caption = &child;
        if (child.name == u"ap:Color" && values.font) return std::nullopt;
        if (std::find(kNotFresh.begin(), kNotFresh.end(), child.name) != kNotFresh.end()) return std::nullopt;
        if (child.name == u"cor:Custom") {
            const auto uri = topic.attributeValue(child, u"Uri");
            if (!uri) return std::nullopt;
            const auto name = XmlAttributeText(xml.substr(uri->first, uri->second - uri->first));
            if (!name || *name == values.group) return std::nullopt;
        }
        if (taskAt == std::u16string_view::npos &&
            std::find(kBeforeTask.begin(), kBeforeTask.end(), child.name) == kBeforeTask.end())
            taskAt = child.begin;
    }

    AttributePairs attributes = values.attributes;
    if (values.ownGuidCopy) attributes.push_back({u"GuidCopy", result.guid});
    const std::u16string custom = CustomGroupElement(values.group, attributes);

    // What a write of such a task leaves in its task data: the percent complete, and the duration's
    // unit where it is not MindManager's own (hours).
    std::u16string task;
    if (values.percentComplete >= 0) AppendXmlAttribute(task, u"TaskPercentage", number(values.percentComplete));
    if (values.durationUnitCode != 1)
        AppendXmlAttribute(task, u"DurationUnit", ascii(*mmtext::DurationUnitText(values.durationUnitCode)));
    if (!task.empty()) task = u"<ap:Task" + task + u"/>";

    TextEdits edits;
    if (values.font) {
        // The fill colour follows the caption, as the schema orders them.
        const std::u16string fill = u"<ap:Color" + [&] {
            std::u16string a;
            AppendXmlAttribute(a, u"FillColor", colorText(values.font->fillAlpha, values.font->fillColor));
            return a;
        }() + u"/>";
        if (!caption || !addFont(xml, *caption, *values.font, edits)) return std::nullopt;
        edits.insert(caption->end, fill);
    }
    if (top.empty) {
        edits.replace(top.startTagEnd - 2, top.end, u">" + custom + task + u"</ap:Topic>");
    } else {
        // A group of another owner goes before this one: the custom groups open the topic.
        edits.insert(top.startTagEnd, custom);
        edits.insert(taskAt == std::u16string_view::npos ? top.endTagBegin : taskAt, task);
    }
    result.xml = edits.applyTo(xml);
    return result;
}
