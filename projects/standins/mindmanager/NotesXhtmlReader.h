// The XHTML of a topic's notes (what ap:NotesXhtmlData holds) read into a rich-text document as
// MindManager shows it: by Qt's HTML reader, and then set right where that reads otherwise (a named
// link is a link over all its text, a paragraph has no space around it and an empty one is one line,
// a cell's fill is the cell's alone, and a paragraph after a table follows it without an empty line).
#pragma once
#include "platform/richtext/InsideTextDocument.h"

#include <string_view>

namespace bn::standins::mm
{

// A note's pictures come from the map's own entries only: `document` reads no file an <img> names.
void readNotesXhtml(std::string_view xhtml, richtext::InsideTextDocument& document);

} // namespace bn::standins::mm
