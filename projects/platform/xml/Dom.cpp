#include "platform/xml/Dom.h"

#include "platform/com/Bstr.h"

namespace bn::xml {

namespace {

// parse_ws_pcdata_single: notes or a description that are only blanks are text, not layout.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Iterative, as a document read from outside may nest elements far deeper than the stack allows:
// into an element's children, else on to the next sibling of the node or of its nearest ancestor
// below `node` that has one.
void appendText(const pugi::xml_node& node, std::string& out)
{
    pugi::xml_node c = node.first_child();
    while (c) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element && c.first_child()) {
            c = c.first_child();
            continue;
        }
        while (!c.next_sibling() && c.parent() != node)
            c = c.parent();
        c = c.next_sibling();
    }
}

} // namespace

bool load(pugi::xml_document& doc, const void* data, size_t size)
{
    const pugi::xml_parse_result r = doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
    return static_cast<bool>(r);
}

bool loadFile(pugi::xml_document& doc, const std::string& path)
{
    const pugi::xml_parse_result r = doc.load_file(path.c_str(), kParseOptions, pugi::encoding_auto);
    return static_cast<bool>(r);
}

std::u16string attribute(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? bn::com::utf8ToUtf16(a.value()) : std::u16string();
}

std::u16string text(const pugi::xml_node& node)
{
    std::string out;
    appendText(node, out);
    return bn::com::utf8ToUtf16(out);
}

std::u16string name(const pugi::xml_node& node) { return bn::com::utf8ToUtf16(node.name()); }

} // namespace bn::xml
