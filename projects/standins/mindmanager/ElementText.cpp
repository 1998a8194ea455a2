/*
 * Scans element text by hand, stepping over quotes, comments, CDATA and processing instructions,
 * and returns byte offsets rather than a tree. elementPlaces indexes a whole document with a stack
 * of open elements. startTag, attributes and children read one element. The editors splice strings
 * at those offsets, so any places found before an edit no longer hold after it.
 */
#include "standins/mindmanager/ElementText.h"

#include "standins/mindmanager/MapValues.h"

#include <algorithm>
#include <functional>

namespace bn::standins::mm
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// From `i` (inside a construct) past `terminator`; npos when it never comes.
size_t skipPast(std::string_view s, size_t i, std::string_view terminator)
{
    const size_t at = s.find(terminator, i);
    return at == std::string_view::npos ? at : at + terminator.size();
}

// Past the start tag whose '<' is at `i`, across quoted values that may hold a '>'.
size_t tagEnd(std::string_view s, size_t i, bool& empty)
{
    // Quotes are tracked so that a '>' inside a value does not end the tag: in <a b="x>y">, the
    // tag ends at the final '>'.
    char quote = 0;
    for (size_t j = i + 1; j < s.size(); ++j) {
        const char c = s[j];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            // An element is empty when the character just before '>' is '/', as in "<x/>".
            empty = s[j - 1] == '/';
            return j + 1;
        }
    }
    return std::string_view::npos;
}

// Walks the markup from `i`: calls `element(begin, end)` (when given) for each child element of the
// element whose content starts at `i`, and returns where its end tag begins (npos on bad text).
size_t walkContent(std::string_view s, size_t i, const std::function<void(size_t, size_t)>* element)
{
    while (i < s.size()) {
        i = s.find('<', i);
        if (i == std::string_view::npos) return i;
        const std::string_view rest = s.substr(i);
        // An end tag ends this level; its position is where the enclosing element's end tag
        // starts.
        if (rest.starts_with("</")) return i;
        if (rest.starts_with("<!--")) {
            // Comments, CDATA and processing instructions are skipped whole, so a '<' inside them
            // is not read as a tag. A missing terminator gives npos, which is caught below.
            i = skipPast(s, i, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(s, i, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(s, i, "?>");
        } else {
            bool empty = false;
            const size_t afterTag = tagEnd(s, i, empty);
            if (afterTag == std::string_view::npos) return afterTag;
            size_t end = afterTag;
            if (!empty) {
                // Its content, then its end tag.
                const size_t closing = walkContent(s, afterTag, nullptr);
                if (closing == std::string_view::npos) return closing;
                end = skipPast(s, closing, ">");
                if (end == std::string_view::npos) return end;
            }
            // The callback sees only direct children, each from its '<' to past its end tag.
            if (element) (*element)(i, end);
            i = end;
            continue;
        }
        if (i == std::string_view::npos) return i;
    }
    // Running out of text before an end tag counts as bad text.
    return std::string_view::npos;
}

// "<x .../>" opens up to hold `content`: "<x ...>" content "</x>".
void openUp(std::string& element, size_t tagEnd, std::string_view content)
{
    // The name is copied, because elementName's view points into the string that replace is about
    // to change.
    const std::string name(elementName(element));
    // The two bytes at tagEnd-2 are "/>": <x a="1"/> with content c becomes <x a="1">c</x>.
    element.replace(tagEnd - 2, 2, ">" + std::string(content) + "</" + name + ">");
}

} // namespace

std::vector<ElementPlace> elementPlaces(std::string_view s)
{
    std::vector<ElementPlace> places;
    // Start tags are pushed in document order. The stack holds those not yet closed, and each end
    // tag closes the innermost one by setting its end.
    std::vector<size_t> open; // indexes into places
    size_t i = 0;
    while ((i = s.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = s.substr(i);
        if (rest.starts_with("<!--")) {
            i = skipPast(s, i, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(s, i, "]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // Other <! declarations skip to their first '>'.
            i = skipPast(s, i, ">");
        } else if (rest.starts_with("</")) {
            i = skipPast(s, i, ">");
            // An end tag with no element open makes the text bad.
            if (open.empty() || i == std::string_view::npos) return {};
            places[open.back()].end = i;
            open.pop_back();
        } else {
            bool empty = false;
            const size_t end = tagEnd(s, i, empty);
            if (end == std::string_view::npos) return {};
            places.push_back({i, end});
            // An empty element is complete as pushed, its end already past "/>".
            if (!empty) open.push_back(places.size() - 1);
            i = end;
        }
        if (i == std::string_view::npos) return {};
    }
    // Any element left open makes the whole result empty.
    if (!open.empty()) return {};
    return places;
}

const ElementPlace* placeAt(const std::vector<ElementPlace>& places, size_t begin)
{
    // The binary search holds because places are pushed in order of begin.
    const auto it = std::lower_bound(places.begin(), places.end(), begin,
                                     [](const ElementPlace& p, size_t at) { return p.begin < at; });
    return it != places.end() && it->begin == begin ? &*it : nullptr;
}

std::optional<StartTag> startTag(std::string_view text, size_t begin)
{
    if (begin >= text.size() || text[begin] != '<') return std::nullopt;
    StartTag tag;
    tag.end = tagEnd(text, begin, tag.empty);
    if (tag.end == std::string_view::npos) return std::nullopt;
    return tag;
}

std::optional<ElementParts> elementParts(std::string_view text, const ElementPlace& place)
{
    const auto tag = startTag(text, place.begin);
    // place.end must lie within the text and not before the end of the start tag.
    if (!tag || place.end > text.size() || place.end < tag->end) return std::nullopt;
    ElementParts parts;
    parts.startTag = text.substr(place.begin, tag->end - place.begin);
    parts.contentBegin = parts.contentEnd = tag->end;
    if (!tag->empty) {
        // The last "</" before place.end begins this element's end tag.
        parts.contentEnd = text.rfind("</", place.end - 1);
        if (parts.contentEnd == std::string_view::npos || parts.contentEnd < tag->end) return std::nullopt;
        parts.endTag = text.substr(parts.contentEnd, place.end - parts.contentEnd);
    }
    return parts;
}

std::string_view elementName(std::string_view text, size_t begin)
{
    size_t end = begin + 1;
    // The name runs to the first blank, '>' or '/': for "<ap:Text/>" it is "ap:Text".
    while (end < text.size() && !isBlank(text[end]) && text[end] != '>' && text[end] != '/')
        ++end;
    return begin + 1 <= end && end <= text.size() ? text.substr(begin + 1, end - begin - 1) : std::string_view();
}

std::vector<AttributePlace> attributes(std::string_view text, size_t begin)
{
    std::vector<AttributePlace> found;
    const auto tag = startTag(text, begin);
    if (!tag) return found;
    size_t i = begin + 1 + elementName(text, begin).size();
    while (i < tag->end) {
        // begin records where the blank before the name starts, so removing an attribute also
        // removes its separating space.
        const size_t blank = i;
        while (i < tag->end && isBlank(text[i]))
            ++i;
        const size_t nameBegin = i;
        while (i < tag->end && !isBlank(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/')
            ++i;
        // A '/' or '>' where a name should start ends the scan.
        if (i == nameBegin) break;
        const std::string_view name = text.substr(nameBegin, i - nameBegin);
        // Skips the '=' and any blanks around it, up to the opening quote.
        while (i < tag->end && text[i] != '"' && text[i] != '\'')
            ++i;
        if (i >= tag->end) break;
        const char quote = text[i];
        const size_t valueBegin = i + 1;
        const size_t valueEnd = text.find(quote, valueBegin);
        // A value whose closing quote is not inside the tag stops the scan; attributes found so
        // far are kept.
        if (valueEnd == std::string_view::npos || valueEnd >= tag->end) break;
        found.push_back({name, blank, valueBegin, valueEnd, valueEnd + 1});
        i = valueEnd + 1;
    }
    return found;
}

std::vector<ChildPlace> children(std::string_view text, size_t begin)
{
    std::vector<ChildPlace> found;
    const auto tag = startTag(text, begin);
    // An empty element has no children.
    if (!tag || tag->empty) return found;
    const std::function<void(size_t, size_t)> add = [&](size_t b, size_t e) {
        found.push_back({elementName(text, b), b, e});
    };
    walkContent(text, tag->end, &add);
    return found;
}

void setAttribute(std::string& element, std::string_view name, const std::optional<std::string>& value)
{
    const auto tag = startTag(element);
    if (!tag) return;
    std::string escaped;
    // The value is escaped once, whether it replaces an old value or is appended.
    if (value) appendEscapedUtf8(escaped, *value);
    for (const AttributePlace& a : attributes(element)) {
        if (a.name != name) continue;
        // Only the first attribute of that name is changed. Removal erases from the blank before
        // its name to past its closing quote.
        if (value)
            element.replace(a.valueBegin, a.valueEnd - a.valueBegin, escaped);
        else
            element.erase(a.begin, a.end - a.begin);
        return;
    }
    if (!value) return;
    // A new attribute goes just before "/>" or ">": <x a="1"/> becomes <x a="1" b="2"/>.
    const size_t at = tag->end - (tag->empty ? 2 : 1);
    element.insert(at, " " + std::string(name) + "=\"" + escaped + "\"");
}

void insertChild(std::string& element, std::string_view child, Rank rank, int childRank)
{
    const auto tag = startTag(element);
    if (!tag) return;
    // An empty element is opened up with `child` as its only content; rank plays no part here.
    if (tag->empty) {
        openUp(element, tag->end, child);
        return;
    }
    size_t at = std::string::npos;
    for (const ChildPlace& c : children(element))
        if (rank(localName(c.name)) > childRank) {
            at = c.begin;
            break;
        }
    // With no higher-ranked child, it goes before the element's own end tag, which is the last
    // "</".
    if (at == std::string::npos) at = element.rfind("</");
    element.insert(at, child);
}

void setChildAttribute(std::string& element, std::string_view child, std::string_view name,
                       const std::optional<std::string>& value, Rank rank, int childRank)
{
    // A child that binds its prefix afresh may be another namespace's element of the same name, which
    // a reader passes by: it stays as it is, and one of ours goes before it, where a reader finds
    // ours first even when the binding was to our namespace after all.
    const size_t colon = child.find(':');
    // For "ap:Task" the binding looked for is "xmlns:ap"; for an unprefixed child it is "xmlns".
    const std::string binding =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(child.substr(0, colon));
    std::optional<size_t> before;
    for (const ChildPlace& c : children(element)) {
        if (c.name != child) continue;
        const auto own = attributes(element, c.begin);
        if (std::any_of(own.begin(), own.end(), [&](const AttributePlace& a) { return a.name == binding; })) {
            // The first child that rebinds the prefix is remembered as the place for a new child.
            if (!before) before = c.begin;
            continue;
        }
        // The child is edited as a copy and spliced back, because setAttribute reads its element
        // from offset 0.
        std::string text = element.substr(c.begin, c.end - c.begin);
        setAttribute(text, name, value);
        element.replace(c.begin, c.end - c.begin, text);
        return;
    }
    // Removing an attribute from a child that is not there changes nothing.
    if (!value) return;
    std::string made = "<" + std::string(child) + "/>";
    setAttribute(made, name, value);
    if (before)
        element.insert(*before, made);
    else
        insertChild(element, made, rank, childRank);
}

void removeChildren(std::string& element, std::string_view child)
{
    const auto found = children(element);
    // Children are erased from last to first, so the offsets of earlier children stay valid.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (it->name == child) element.erase(it->begin, it->end - it->begin);
}

void setContent(std::string& element, std::string_view content)
{
    const auto tag = startTag(element);
    if (!tag) return;
    if (tag->empty) {
        openUp(element, tag->end, content);
        return;
    }
    // The content runs up to the last "</", which is the element's own end tag.
    const size_t close = element.rfind("</");
    element.replace(tag->end, close - tag->end, content);
}

} // namespace bn::standins::mm
