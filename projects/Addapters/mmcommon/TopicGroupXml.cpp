#include "Addapters/mmcommon/TopicGroupXml.h"

#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicXmlParts.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "common/MmValueText.h"
#include "platform/com/Bstr.h"

#include <algorithm>

std::optional<std::u16string> TopicGroupXml(std::u16string_view xml, std::u16string_view group,
                                            const AttributePairs& values, bool judged)
{
    if (!GroupFitsInXml(group, values)) return std::nullopt;
    // Each name once: calls would leave its last value, an edit of the text knows one.
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = i + 1; j < values.size(); ++j)
            if (values[i].name == values[j].name) return std::nullopt;
    TopicXmlText topic;
    if (!topic.parse(xml, judged) || topic.top().name != u"ap:Topic" || !BindsMindManagerPrefixes(topic))
        return std::nullopt;
    const TopicXmlText::Element& top = topic.top();
    const auto decoded = [&](const TopicXmlText::Attribute& a) {
        return XmlAttributeText(xml.substr(a.valueBegin, a.valueEnd - a.valueBegin));
    };

    // The group's element, as a reader finds it: the first "cor:Custom" whose Uri names the group.
    const TopicXmlText::Element* custom = nullptr;
    for (const TopicXmlText::Element& child : topic.children()) {
        if (child.name != u"cor:Custom") continue;
        const auto uri = topic.attributeValue(child, u"Uri");
        if (!uri) continue;
        const auto name = XmlAttributeText(xml.substr(uri->first, uri->second - uri->first));
        if (!name) return std::nullopt;
        if (*name != group) continue;
        if (custom) return std::nullopt;
        custom = &child;
    }

    TextEdits edits;
    if (!custom) {
        // A group of another owner goes before this one: the custom groups open the topic.
        const std::u16string element = CustomGroupElement(group, values);
        if (top.empty)
            edits.replace(top.startTagEnd - 2, top.end, u">" + element + u"</ap:Topic>");
        else
            edits.insert(top.startTagEnd, element);
        return edits.applyTo(xml);
    }

    // The values are the attributes in the one prefix the element binds to the group's name.
    const std::vector<TopicXmlText::Attribute> attributes = topic.attributes(*custom);
    std::u16string_view prefix;
    bool bound = false; // an empty prefix counts too: a reader takes the first declaration
    for (const TopicXmlText::Attribute& a : attributes) {
        if (!a.name.starts_with(u"xmlns:")) continue;
        const auto uri = decoded(a);
        if (!uri) return std::nullopt;
        if (*uri != group) continue;
        if (bound) return std::nullopt;
        bound = true;
        prefix = a.name.substr(6);
    }
    // Values are added in the prefix: it has to start a name as it stands.
    const auto nameChar = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
               c == u'-' || c == u'.';
    };
    if (prefix.empty() ||
        !((prefix[0] >= u'a' && prefix[0] <= u'z') || (prefix[0] >= u'A' && prefix[0] <= u'Z') || prefix[0] == u'_') ||
        !std::all_of(prefix.begin(), prefix.end(), nameChar))
        return std::nullopt;
    // Which value each attribute in the prefix holds (the first of a name counts, as a reader takes it).
    std::vector<std::pair<std::u16string, const TopicXmlText::Attribute*>> held;
    for (const TopicXmlText::Attribute& a : attributes) {
        if (a.name.size() <= prefix.size() + 1 || !a.name.starts_with(prefix) || a.name[prefix.size()] != u':')
            continue;
        const std::u16string_view local = a.name.substr(prefix.size() + 1);
        held.emplace_back(mmtext::DecodeName(bn::com::utf16ToUtf8(local)), &a);
    }
    std::u16string added;
    for (const AttributePair& v : values) {
        const auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == v.name; });
        if (it == held.end()) {
            AppendXmlAttribute(added, std::u16string(prefix) + u":" + bn::com::utf8ToUtf16(mmtext::EncodeName(v.name)),
                               v.value);
            continue;
        }
        const auto now = decoded(*it->second);
        if (now && *now == v.value) continue;
        // The value and its quotes, so that the quote the text used does not matter.
        std::u16string quoted;
        AppendXmlAttribute(quoted, u"", v.value);
        edits.replace(it->second->valueBegin - 1, it->second->valueEnd + 1, quoted.substr(2));
    }
    if (!added.empty()) edits.insert(custom->empty ? custom->startTagEnd - 2 : custom->startTagEnd - 1, added);
    return edits.applyTo(xml);
}
