// Reading and editing the text of XML elements as a map file held them, without parsing them
// anew: where each element of a document begins and ends, an element's start tag and attributes,
// its child elements; and edits that change one attribute or one child and leave every other byte
// as it was. The text is well formed (it was parsed, or written by the stand-in).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bn::standins::mm
{

struct ElementPlace {
    size_t begin = 0; // its '<'
    size_t end = 0;   // past its end tag (or past "/>")
};

// Every element of `text`, in document order (which is the order of `begin`). Empty when the text
// is not well formed.
std::vector<ElementPlace> elementPlaces(std::string_view text);
// The place of the element that begins at `begin` among `places`; nullptr when none does.
const ElementPlace* placeAt(const std::vector<ElementPlace>& places, size_t begin);

struct StartTag {
    size_t end = 0;     // past its '>'
    bool empty = false; // "<x/>"
};
// The start tag that begins at `begin`; nullopt when none does.
std::optional<StartTag> startTag(std::string_view text, size_t begin = 0);
// The qualified name of the element that begins at `begin`.
std::string_view elementName(std::string_view text, size_t begin = 0);

// An element of a document split in its start tag, its content and its end tag.
struct ElementParts {
    std::string_view startTag, endTag;       // no end tag for "<x/>"
    size_t contentBegin = 0, contentEnd = 0; // where its content lies in the document
    bool empty() const { return endTag.empty(); }
};
std::optional<ElementParts> elementParts(std::string_view text, const ElementPlace& place);

struct AttributePlace {
    std::string_view name;
    size_t begin = 0;      // the blank before its name
    size_t valueBegin = 0; // past the opening quote
    size_t valueEnd = 0;   // at the closing quote
    size_t end = 0;        // past the closing quote
};
std::vector<AttributePlace> attributes(std::string_view text, size_t begin = 0);

struct ChildPlace {
    std::string_view name;
    size_t begin = 0, end = 0;
};
// The child elements of the element that begins at `begin`.
std::vector<ChildPlace> children(std::string_view text, size_t begin = 0);

// Sets (escaping `value`, UTF-8) or, with nullopt, removes an attribute of the element that begins
// `element`; a new attribute goes last.
void setAttribute(std::string& element, std::string_view name, const std::optional<std::string>& value);
// The same on a child element (the first of that qualified name); a missing child is made (as
// "<name attribute=.../>") before the first child whose rank is above `rank` when it is to be set.
using Rank = int (*)(std::string_view localName);
void setChildAttribute(std::string& element, std::string_view child, std::string_view name,
                       const std::optional<std::string>& value, Rank rank, int childRank);
// Inserts `child` (an element's text) before the first child whose rank is above `childRank`.
void insertChild(std::string& element, std::string_view child, Rank rank, int childRank);
// Removes every child of that qualified name.
void removeChildren(std::string& element, std::string_view child);
// Replaces the content of the element (between its start and end tags) with `content`.
void setContent(std::string& element, std::string_view content);

} // namespace bn::standins::mm
