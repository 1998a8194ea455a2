/*
 * Collects attachment file names from a topic's XML. The UTF-16 text is converted to UTF-8, parsed
 * with pugixml, and its elements are walked depth-first with an explicit stack.
 */
#include "Addapters/mmcommon/AttachmentFileNames.h"

#include "platform/com/Bstr.h"

#include <pugixml.hpp>

std::vector<std::u16string> AttachmentFileNames(std::u16string_view xml)
{
    std::vector<std::u16string> names;
    const std::string text = bn::com::utf16ToUtf8(xml);
    pugi::xml_document document;
    // A failed parse returns the empty list.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return names;
    // In document order, without recursion (a map nests deep); the element is known by its local
    // name, whatever prefix the map declares.
    std::vector<pugi::xml_node> pending;
    // Children are pushed last to first, so the first child is popped first and document order
    // holds.
    for (pugi::xml_node child = document.last_child(); child; child = child.previous_sibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        const std::string_view name = node.name();
        // Matches the element with no prefix or with any prefix. The walk does not descend below a
        // match.
        if (name == "AttachmentData" || name.ends_with(":AttachmentData")) {
            // A missing or empty FileName adds nothing.
            if (const char* file = node.attribute("FileName").value(); *file) names.push_back(bn::com::utf8ToUtf16(file));
            continue;
        }
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element) pending.push_back(child);
    }
    return names;
}
