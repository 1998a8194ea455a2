// What of a note's XHTML Qt's HTML reader would read otherwise than MindManager shows it, said in
// what Qt reads as MindManager shows it: CDATA is text, a space character other than the blank (an
// ideographic or thin space) stands as it is, a justified paragraph is justified whether CSS or its
// align attribute says so, indents are in any CSS length, and an empty list item is an item, as is one
// that holds only the list below it.
#pragma once
#include <pugixml.hpp>

#include <vector>

namespace bn::standins::mm
{

// The text of `node` (text or CDATA) in text nodes Qt reads as MindManager shows them, in the node's
// place: `out` gets those nodes, in order; true when the notes changed.
bool textForQt(pugi::xml_node node, std::vector<pugi::xml_node>& out);

// The element's own attributes and content made ready for Qt's reader; true when they changed.
bool elementForQt(pugi::xml_node element);

} // namespace bn::standins::mm
