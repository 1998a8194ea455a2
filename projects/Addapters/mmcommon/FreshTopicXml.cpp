#include "Addapters/mmcommon/FreshTopicXml.h"

#include "Addapters/mmcommon/TextEdits.h"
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

void appendAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value)
{
    out += u' ';
    out += name;
    out += u"=\"";
    bn::xml::appendEscaped(out, value, true);
    out += u'"';
}

bool isNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
           c == u'.';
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
    appendAttribute(out, u"Name", f.name);
    appendAttribute(out, u"Size", number(f.size));
    appendAttribute(out, u"Bold", boolText(f.bold));
    appendAttribute(out, u"Italic", boolText(f.italic));
    appendAttribute(out, u"Underline", boolText(f.underline));
    if (f.strikeOut) appendAttribute(out, u"Strikethrough", boolText(*f.strikeOut));
    appendAttribute(out, u"Color", colorText(255, f.textColor));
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

bool FitsInXml(std::u16string_view value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        const char16_t c = value[i];
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= value.size() || value[i + 1] < 0xDC00 || value[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::optional<FreshTopicText> FreshTopicXml(std::u16string_view xml, const FreshTopicValues& values)
{
    if (values.group.empty() || !FitsInXml(values.group)) return std::nullopt;
    for (const AttributePair& a : values.attributes) {
        // The names are the adapter's own; a name XML cannot carry as it stands goes value by value.
        if (a.name.empty() || !std::all_of(a.name.begin(), a.name.end(), isNameChar) || !FitsInXml(a.value))
            return std::nullopt;
    }
    if (values.font && (values.font->name.empty() || !FitsInXml(values.font->name) || values.font->size < 1 ||
                        values.font->size > 1638))
        return std::nullopt;
    if (values.percentComplete < -1 || values.percentComplete > 100 || values.durationUnitCode < 1 ||
        values.durationUnitCode > 3)
        return std::nullopt;

    TopicXmlText topic;
    if (!topic.parse(xml) || topic.top().name != u"ap:Topic") return std::nullopt;
    const TopicXmlText::Element& top = topic.top();
    // The parts added are named with MindManager's own prefixes: the text must bind them so.
    for (const auto& [prefix, uri] :
         {std::pair{u"xmlns:ap", mmtext::kApplicationNamespace}, std::pair{u"xmlns:cor", mmtext::kCoreNamespace}}) {
        const auto declared = topic.attributeValue(top, prefix);
        if (!declared) return std::nullopt;
        const std::u16string_view given = xml.substr(declared->first, declared->second - declared->first);
        if (!std::equal(given.begin(), given.end(), uri.begin(), uri.end())) return std::nullopt;
    }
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
            if (!uri || xml.substr(uri->first, uri->second - uri->first) == values.group) return std::nullopt;
        }
        if (taskAt == std::u16string_view::npos &&
            std::find(kBeforeTask.begin(), kBeforeTask.end(), child.name) == kBeforeTask.end())
            taskAt = child.begin;
    }

    std::u16string custom = u"<cor:Custom Index=\"0\"";
    appendAttribute(custom, u"Uri", values.group);
    appendAttribute(custom, u"xmlns:cst0", values.group);
    for (const AttributePair& a : values.attributes)
        appendAttribute(custom, u"cst0:" + a.name, a.value);
    if (values.ownGuidCopy) appendAttribute(custom, u"cst0:GuidCopy", result.guid);
    custom += u"/>";

    // What a write of such a task leaves in its task data: the percent complete, and the duration's
    // unit where it is not MindManager's own (hours).
    std::u16string task;
    if (values.percentComplete >= 0) appendAttribute(task, u"TaskPercentage", number(values.percentComplete));
    if (values.durationUnitCode != 1)
        appendAttribute(task, u"DurationUnit", ascii(*mmtext::DurationUnitText(values.durationUnitCode)));
    if (!task.empty()) task = u"<ap:Task" + task + u"/>";

    TextEdits edits;
    if (values.font) {
        // The fill colour follows the caption, as the schema orders them.
        const std::u16string fill = u"<ap:Color" + [&] {
            std::u16string a;
            appendAttribute(a, u"FillColor", colorText(values.font->fillAlpha, values.font->fillColor));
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
