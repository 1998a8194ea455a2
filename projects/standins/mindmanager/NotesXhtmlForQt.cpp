#include "standins/mindmanager/NotesXhtmlForQt.h"

#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/NoteCss.h"

#include <cstring>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

namespace
{

// The length of the space character at the start of `text` (UTF-8) that Qt would run together with
// blanks or drop (a space separator other than the blank and the no-break space); 0 for any other.
size_t spaceLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    if (byte(0) == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3; // U+1680
    if (byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3; // U+3000
    if (byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) <= 0x8A || byte(2) == 0xAF)) return 3; // U+2000-200A, U+202F
    if (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3; // U+205F
    return 0;
}

bool isHtmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Text (or CDATA) of blanks only.
bool isBlankText(pugi::xml_node node)
{
    if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) return false;
    for (const char* c = node.value(); *c; ++c)
        if (!isHtmlBlank(*c)) return false;
    return true;
}

// An item with no content: Qt leaves it out, MindManager shows it as an empty line with its number.
bool isEmptyItem(pugi::xml_node item)
{
    if (localName(item.name()) != "li") return false;
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling())
        if (!isBlankText(child)) return false;
    return true;
}

// The list that an item holds before any content of its own ("1." with only "1.1." under it): Qt
// would leave the item out and number the items after it one less; MindManager shows it as an empty
// line with its number above the list. Null for any other item.
pugi::xml_node listOpeningItem(pugi::xml_node item)
{
    if (localName(item.name()) != "li") return {};
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            const std::string_view name = localName(child.name());
            return name == "ol" || name == "ul" ? child : pugi::xml_node();
        }
        if (!isBlankText(child)) return {};
    }
    return {};
}

} // namespace

bool textForQt(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
    pugi::xml_node parent = node.parent();
    bool changed = false;
    if (node.type() == pugi::node_cdata) {
        // Text, which Qt would read as markup.
        pugi::xml_node text = parent.insert_child_before(pugi::node_pcdata, node);
        if (!text) return false;
        text.set_value(node.value());
        parent.remove_child(node);
        node = text;
        changed = true;
    }
    const std::string_view value = node.value();
    size_t at = 0;
    while (at < value.size() && spaceLength(value.substr(at)) == 0)
        ++at;
    if (at == value.size()) {
        out.push_back(node);
        return changed;
    }
    // Each run of such spaces goes in a span whose blanks Qt keeps as they are.
    const std::string whole(value);
    for (size_t from = 0; from < whole.size();) {
        size_t end = from;
        const bool spaces = spaceLength(std::string_view(whole).substr(from)) > 0;
        while (end < whole.size()) {
            const size_t length = spaceLength(std::string_view(whole).substr(end));
            if ((length > 0) != spaces) break;
            end += length > 0 ? length : 1;
        }
        const std::string piece = whole.substr(from, end - from);
        if (spaces) {
            pugi::xml_node span = parent.insert_child_before(pugi::node_element, node);
            span.set_name("span");
            span.append_attribute("style").set_value("white-space:pre;");
            span.append_child(pugi::node_pcdata).set_value(piece.c_str());
        } else {
            pugi::xml_node text = parent.insert_child_before(pugi::node_pcdata, node);
            text.set_value(piece.c_str());
            out.push_back(text);
        }
        from = end;
    }
    parent.remove_child(node);
    return true;
}

bool elementForQt(pugi::xml_node element)
{
    bool changed = false;
    if (pugi::xml_attribute style = element.attribute("style")) {
        if (const std::optional<StyleForQt> forQt = styleForQt(style.value())) {
            if (forQt->style.empty()) element.remove_attribute(style);
            else style.set_value(forQt->style.c_str());
            if (forQt->justify) {
                pugi::xml_attribute align = element.attribute("align");
                (align ? align : element.append_attribute("align")).set_value("justify");
            }
            changed = true;
        }
    }
    if (isEmptyItem(element)) {
        while (element.first_child())
            element.remove_child(element.first_child());
        element.append_child(pugi::node_element).set_name("br");
        changed = true;
    } else if (const pugi::xml_node list = listOpeningItem(element)) {
        element.insert_child_before(pugi::node_element, list).set_name("br");
        changed = true;
    }
    return changed;
}

} // namespace bn::standins::mm
