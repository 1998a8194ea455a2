// fuzz-libs: bnmmadapter
// A topic's XML text as MindManager holds it, with the adapter's group values set in it: on any text.
// What comes back is XML that reads as the same topic with those values, every other group as it was.
// And a map's text cut into its topics' own texts: as many as a reader walks, each one element whose
// OId names the GUID the reader gives it, and edited as the text itself is.
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/TopicGroupXml.h"
#include "Addapters/mmcommon/TopicXmlParts.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string xml = bn::com::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const AttributePairs values = {{u"GuidCopy", u""}, {u"ValueOfAttribute0", u"<a&\"\n\tb'>"}, {u"Name_x0041_", u"v"}};
    if (MmTopicXml map; map.Parse(xml)) {
        const auto spans = TopicXmlText::topicSpans(xml);
        if (spans && spans->size() == map.Topics().size()) {
            for (size_t n = 0; n < spans->size(); ++n) {
                const std::u16string own = TopicXmlText::ownTopicText(xml, *spans, n);
                TopicXmlText cut;
                if (!cut.parse(own)) std::abort();
                // A text cut from one the reader took is edited alike without judging it whole again.
                if (TopicGroupXml(own, u"Brennic", values, true) != TopicGroupXml(own, u"Brennic", values))
                    std::abort();
                const auto oid = cut.attributeValue(cut.top(), u"OId");
                const auto value =
                    oid ? XmlAttributeText(own.substr(oid->first, oid->second - oid->first)) : std::nullopt;
                if (!value || GuidFromOid(bn::com::utf16ToUtf8(*value)) != map.Topics()[n].guid) std::abort();
            }
        }
    }
    const auto out = TopicGroupXml(xml, u"Brennic", values);
    if (!out) return 0;
    pugi::xml_document doc;
    if (!bn::xml::loadText(doc, *out)) std::abort();
    MmTopicXml before, after;
    if (!before.Parse(xml)) return 0; // the reader refuses more than the editor (a repeated OId below)
    if (!after.Parse(*out) || after.Topics().size() != before.Topics().size()) std::abort();
    const MmTopicRecord &was = before.Topics().front(), &is = after.Topics().front();
    if (is.guid != was.guid || is.text != was.text) std::abort();
    for (const AttributePair& v : values)
        if (is.Attribute(u"Brennic", v.name) != v.value) std::abort();
    for (const auto& entry : was.groups) {
        const auto& [group, held] = entry;
        if (group == u"Brennic") continue;
        const auto it =
            std::find_if(is.groups.begin(), is.groups.end(), [&](const auto& g) { return g.first == entry.first; });
        if (it == is.groups.end() || it->second != held) std::abort();
    }
    return 0;
}
