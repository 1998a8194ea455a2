#include "Addapters/mmcommon/TopicInkText.h"

#include "Addapters/mmcommon/TopicInk.h"
#include "common/MmValueText.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"
#include "platform/xml/ElementNamespaces.h"

#include <algorithm>

bool TopicInkText::parse(std::u16string_view xml)
{
    m_parts.clear();
    m_bound.clear();
    pugi::xml_document doc;
    if (!bn::xml::loadText(doc, xml) || !m_topic.parse(xml, true)) return false;
    const pugi::xml_node top = doc.document_element();
    const bn::xml::ElementNamespaces namespaces(top, MindManagerBindings());
    if (!namespaces.is(top, mmtext::kApplicationNamespace, "Topic")) return false;

    for (const pugi::xml_node& child : top.children()) {
        if (child.type() != pugi::node_element) continue;
        const auto is = [&](const char* local) { return namespaces.is(child, mmtext::kApplicationNamespace, local); };
        m_parts.push_back(is("Text")           ? Part::Caption
                          : is("InkGroup")     ? Part::InkGroup
                          : is("OneInkSketch") ? Part::NoteSketch
                                               : Part::Other);
    }
    // Both walks see the same child elements; a text they part on is not edited.
    if (m_parts.size() != m_topic.children().size()) return false;

    m_app = bn::com::utf8ToUtf16(bn::xml::prefixOf(top.name()));
    if (!m_app.empty() && !mmtext::IsPrefixName(m_app)) return false;
    for (const pugi::xml_attribute a : top.attributes()) {
        const std::string_view name = a.name();
        if (name == "xmlns")
            m_bound.emplace_back(u"", a.value());
        else if (name.starts_with("xmlns:"))
            m_bound.emplace_back(bn::com::utf8ToUtf16(name.substr(6)), a.value());
    }
    m_core = prefixFor(mmtext::kCoreNamespace, u"cor", false);
    m_xsi = prefixFor(mmtext::kXsiNamespace, u"xsi", true);
    return true;
}

TopicInkText::Prefix TopicInkText::prefixFor(std::string_view uri, std::u16string_view preferred,
                                             bool forAttribute) const
{
    // An attribute without a prefix is in no namespace, whatever the default one is. A prefix that is
    // no XML name (a lenient parser lets one through) would make the ink no XML: one of ours serves.
    for (const auto& [prefix, bound] : m_bound)
        if (bound == uri && !(forAttribute && prefix.empty()) && (prefix.empty() || mmtext::IsPrefixName(prefix)))
            return {prefix, {}};
    // A topic element that declares nothing leans on its map's declarations, as the readers take
    // it: the prefix MindManager binds serves.
    if (m_bound.empty() && preferred != m_app) return {std::u16string(preferred), {}};
    // Not bound where the ink goes: the element declares a prefix of its own, one the topic element
    // neither is named by nor declares, so that nothing around changes its meaning.
    const auto taken = [&](const std::u16string& prefix) {
        return prefix == m_app ||
               std::any_of(m_bound.begin(), m_bound.end(), [&](const auto& b) { return b.first == prefix; });
    };
    std::u16string prefix(preferred);
    for (int n = 1; taken(prefix); ++n)
        prefix = std::u16string(preferred) + bn::com::utf8ToUtf16(std::to_string(n));
    return {prefix, u" xmlns:" + prefix + u"=\"" + bn::com::utf8ToUtf16(uri) + u"\""};
}

TopicInkText::Name TopicInkText::nameIn(const Prefix& prefix, std::u16string_view local)
{
    if (prefix.prefix.empty()) return {std::u16string(local), prefix.declaration};
    return {prefix.prefix + u":" + std::u16string(local), prefix.declaration};
}

TopicInkText::Name TopicInkText::app(std::u16string_view local) const
{
    return nameIn({m_app, {}}, local);
}
