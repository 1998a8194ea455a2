#include "Addapters/mmcommon/TopicInk.h"

#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <cstring>

namespace {

bool named(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// A node's text as a DOM gives it: a text node's own value, an element's text within.
std::u16string nodeText(const pugi::xml_node& node)
{
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return bn::com::utf8ToUtf16(node.value());
    return bn::xml::text(node);
}

} // namespace

void ReadInkGroup(const pugi::xml_node& group, TopicInk& ink)
{
    for (const pugi::xml_node& data : group.children()) {
        // An "ap:InkData" without content holds no ink to take.
        if (!named(data, "ap:InkData") || !data.first_child())
            continue;
        ink.tabletData = nodeText(data.first_child());
        ink.isTablet = true;
    }
}

void ReadInkXml(std::u16string_view xml, bool readNoteSketch, TopicInk& ink)
{
    pugi::xml_document doc;
    if (!bn::xml::loadText(doc, xml))
        return;
    ReadTopicInk(doc.last_child(), readNoteSketch, ink);
}

void ReadTopicInk(const pugi::xml_node& topic, bool readNoteSketch, TopicInk& ink)
{
    for (const pugi::xml_node& child : topic.children()) {
        if (named(child, "ap:InkGroup")) {
            ReadInkGroup(child, ink);
        } else if (readNoteSketch && named(child, "ap:OneInkSketch")) {
            const pugi::xml_node data = child.first_child().first_child();
            if (data)
                ink.noteInk = nodeText(data);
        }
    }
}
