#include "Addapters/mmcommon/TopicInk.h"

#include "common/MmValueText.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

namespace {

using mmtext::kXsiNamespace;

// A node's text as a DOM gives it: a text node's own value, an element's text within.
std::u16string nodeText(const pugi::xml_node& node)
{
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return bn::com::utf8ToUtf16(node.value());
    return bn::xml::text(node);
}

// One "InkGroup" element: the text of the first child of each "InkData" child is the caption ink,
// and the caption is handwritten.
void ReadInkGroup(const bn::xml::ElementNamespaces& namespaces, const pugi::xml_node& group, TopicInk& ink)
{
    for (const pugi::xml_node& data : group.children()) {
        // An "InkData" without content holds no ink to take.
        if (!namespaces.is(data, mmtext::kApplicationNamespace, "InkData") || !data.first_child())
            continue;
        ink.tabletData = nodeText(data.first_child());
        ink.isTablet = true;
    }
}

} // namespace

const bn::xml::ElementNamespaces::Bindings& MindManagerBindings()
{
    static const bn::xml::ElementNamespaces::Bindings bindings{{"ap", std::string(mmtext::kApplicationNamespace)},
                                                              {"cor", std::string(mmtext::kCoreNamespace)},
                                                              {"xsi", std::string(kXsiNamespace)}};
    return bindings;
}

void ReadInkXml(std::u16string_view xml, bool readNoteSketch, TopicInk& ink)
{
    pugi::xml_document doc;
    if (!bn::xml::loadText(doc, xml))
        return;
    const pugi::xml_node topic = doc.last_child();
    ReadTopicInk(bn::xml::ElementNamespaces(topic, MindManagerBindings()), topic, readNoteSketch, ink);
}

void ReadTopicInk(const bn::xml::ElementNamespaces& namespaces, const pugi::xml_node& topic, bool readNoteSketch,
                  TopicInk& ink)
{
    for (const pugi::xml_node& child : topic.children()) {
        if (namespaces.is(child, mmtext::kApplicationNamespace, "InkGroup")) {
            ReadInkGroup(namespaces, child, ink);
        } else if (readNoteSketch && namespaces.is(child, mmtext::kApplicationNamespace, "OneInkSketch")) {
            const pugi::xml_node data = child.first_child().first_child();
            if (data)
                ink.noteInk = nodeText(data);
        }
    }
}
