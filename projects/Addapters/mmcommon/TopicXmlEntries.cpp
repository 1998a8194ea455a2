/*
 * Reads and rewrites the entries a topic's XML text names for its attachments and note pictures,
 * working on character positions instead of a rebuilt document. Parse checks that the text is an
 * "ap:Topic" binding the expected prefixes. Text.ChildrenOf re-parses one element's span and
 * shifts the positions it finds back into the whole text, so every Element indexes the same
 * buffer. EditTopicXmlEntries gathers replacement ranges and applies them from the end of the
 * text. The caller's text must outlive the Text, since every view points into it.
 */
#include "Addapters/mmcommon/TopicXmlEntries.h"

#include "Addapters/mmcommon/TopicXmlParts.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "platform/xml/XmlEscape.h"

#include <algorithm>
#include <tuple>

namespace
{

using Element = TopicXmlText::Element;

// The parsed text; its member reads (attributes) serve any element placed in the whole text.
struct Text {
    // Parsed over `whole`; it found only the top element and its direct children itself.
    TopicXmlText xml;
    // The exact characters `xml` was parsed from. Positions of every Element, shifted ones
    // included, index into this view.
    std::u16string_view whole;

    // The child elements of `e`, placed in the whole text.
    std::vector<Element> ChildrenOf(const Element& e) const
    {
        // An empty-element tag has no content, so it has no children.
        if (e.empty) return {};
        TopicXmlText inner;
        // Cut from a text the parser took whole: only the places are looked for.
        if (!inner.parse(whole.substr(e.begin, e.end - e.begin), true)) return {};
        std::vector<Element> children = inner.children();
        for (Element& c : children) {
            // Inner positions count from the cut. For example, a child at 5 inside an element
            // starting at 120 lies at 125 in `whole`.
            c.begin += e.begin, c.startTagEnd += e.begin, c.endTagBegin += e.begin, c.end += e.begin;
        }
        return children;
    }
    // The first attribute named `name` decides. Its value has its references resolved, and a
    // reference that does not resolve gives nothing, as if the attribute were absent.
    std::optional<std::u16string> Attribute(const Element& e, std::u16string_view name) const
    {
        for (const TopicXmlText::Attribute& a : xml.attributes(e))
            if (a.name == name) return XmlAttributeText(whole.substr(a.valueBegin, a.valueEnd - a.valueBegin));
        return std::nullopt;
    }
    // The "cor:Uri" child of `e`, when it has one.
    std::optional<Element> UriOf(const Element& e) const
    {
        // Each call re-parses `e`; only the first "cor:Uri" child counts.
        for (const Element& c : ChildrenOf(e))
            if (c.name == u"cor:Uri") return c;
        return std::nullopt;
    }
    std::u16string Content(const Element& e) const
    {
        if (e.empty) return {};
        // Taken as written between the tags, then trimmed. For example, "\n  abc \n" becomes
        // "abc".
        std::u16string content(whole.substr(e.startTagEnd, e.endTagBegin - e.startTagEnd));
        // An entry's text, trimmed as MindManager reads it.
        const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
        while (!content.empty() && blank(content.back()))
            content.pop_back();
        const auto first = std::find_if_not(content.begin(), content.end(), blank);
        return std::u16string(first, content.end());
    }
};

// `whole` is set before the parse so that Attribute and ChildrenOf index the very text the parser
// positioned.
bool Parse(std::u16string_view xml, Text& t)
{
    t.whole = xml;
    // Edited by its prefixes: a text that binds them otherwise is left alone.
    return t.xml.parse(xml) && t.xml.top().name == u"ap:Topic" && BindsMindManagerPrefixes(t.xml);
}

// The sources of the "img" elements between `from` and `to`, each once, in order.
std::vector<std::u16string> ImageSources(const Text& t, size_t from, size_t to)
{
    // Scans raw characters because the "img" elements sit deeper than the elements the parser
    // positions.
    std::vector<std::u16string> sources;
    const std::u16string_view text = t.whole;
    // A '<' found at or past `to`, or none at all (npos), ends the loop.
    for (size_t i = text.find(u'<', from); i < to; i = text.find(u'<', i + 1)) {
        // A comment is stepped over by jumping to its "-->". An unclosed comment ends the scan.
        if (text.substr(i).starts_with(u"<!--")) {
            i = text.find(u"-->", i);
            if (i == std::u16string_view::npos) break;
            continue;
        }
        // "<img" must be followed, inside the range, by white space, '/' or '>', so that "<image"
        // and the like are skipped.
        if (!text.substr(i).starts_with(u"<img") || i + 4 >= to) continue;
        const char16_t next = text[i + 4];
        if (next != u' ' && next != u'\t' && next != u'\r' && next != u'\n' && next != u'/' && next != u'>') continue;
        // The tag's end, stepping over quoted values.
        size_t end = i + 4;
        // A '>' inside a quoted value does not end the tag.
        for (char16_t quote = 0; end < to; ++end) {
            const char16_t c = text[end];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        // A tag still open at `to` ends the scan.
        if (end >= to) break;
        const Element img{text.substr(i + 1, 3), i, end + 1, end + 1, end + 1, true};
        if (const auto src = t.Attribute(img, u"src");
            src && std::find(sources.begin(), sources.end(), *src) == sources.end())
            sources.push_back(*src);
        // The next search starts after this tag.
        i = end;
    }
    return sources;
}

// Escaped in attribute mode, as AppendXmlAttribute escapes, so the value can sit between quotes.
std::u16string AttributeText(std::u16string_view value)
{
    std::u16string out;
    bn::xml::appendEscaped(out, value, true);
    return out;
}

} // namespace

std::optional<TopicXmlEntries> ReadTopicXmlEntries(std::u16string_view xml)
{
    Text t;
    if (!Parse(xml, t)) return std::nullopt;
    TopicXmlEntries entries;
    // Only direct children of the top are looked at, so groups nested in subtopics are not read.
    for (const Element& part : t.xml.children()) {
        if (part.name == u"ap:AttachmentGroup") {
            for (const Element& data : t.ChildrenOf(part)) {
                if (data.name != u"ap:AttachmentData") continue;
                const std::optional<Element> uri = t.UriOf(data);
                // An attachment without a "cor:Uri" still takes its slot, so positions line up
                // with the counter in EditTopicXmlEntries.
                entries.attachments.push_back(uri ? t.Content(*uri) : std::u16string());
            }
        } else if (part.name == u"ap:NotesGroup") {
            for (const Element& data : t.ChildrenOf(part)) {
                if (data.name == u"ap:NotesXhtmlData") {
                    // Sources are deduplicated across every "ap:NotesXhtmlData", in first-seen
                    // order.
                    for (std::u16string& source : ImageSources(t, data.startTagEnd, data.endTagBegin))
                        if (std::find(entries.shown.begin(), entries.shown.end(), source) == entries.shown.end())
                            entries.shown.push_back(std::move(source));
                } else if (data.name == u"ap:NotesData") {
                    const std::optional<Element> uri = t.UriOf(data);
                    // A picture without ImageUri is named "".
                    entries.pictures.emplace_back(t.Attribute(data, u"ImageUri").value_or(u""),
                                                  uri ? t.Content(*uri) : std::u16string());
                }
            }
        }
    }
    return entries;
}

std::optional<std::u16string> EditTopicXmlEntries(std::u16string_view xml, const TopicXmlEdits& edits)
{
    Text t;
    if (!Parse(xml, t)) return std::nullopt;
    // Each edit replaces a range of the text; made from the end, so that the places stay.
    std::vector<std::tuple<size_t, size_t, std::u16string>> replaced;
    // A data element without a "cor:Uri" child is left unchanged.
    const auto replaceUri = [&](const Element& data, const std::u16string& entry) {
        const std::optional<Element> uri = t.UriOf(data);
        if (!uri) return;
        if (uri->empty) {
            // "<cor:Uri/>" opened to hold the entry.
            const size_t slash = xml.rfind(u'/', uri->startTagEnd - 1);
            replaced.emplace_back(slash, uri->end, u">" + bn::xml::escapedText(entry) + u"</cor:Uri>");
        } else {
            // Only the content between the tags is replaced; the tags themselves stay.
            replaced.emplace_back(uri->startTagEnd, uri->endTagBegin, bn::xml::escapedText(entry));
        }
    };
    if (!edits.oid.empty()) {
        // Only an existing OId value is replaced. No attribute is added when the top lacks one.
        if (const auto value = t.xml.attributeValue(t.xml.top(), u"OId"))
            replaced.emplace_back(value->first, value->second, AttributeText(edits.oid));
    }
    for (const Element& part : t.xml.children()) {
        if (part.name == u"ap:AttachmentGroup") {
            // Counts only "ap:AttachmentData" elements, the same ones ReadTopicXmlEntries lists.
            // Positions beyond edits.attachments, or holding none, stay as they are.
            size_t position = 0;
            for (const Element& data : t.ChildrenOf(part)) {
                if (data.name != u"ap:AttachmentData") continue;
                if (position < edits.attachments.size() && edits.attachments[position])
                    replaceUri(data, *edits.attachments[position]);
                ++position;
            }
        } else if (part.name == u"ap:NotesGroup") {
            for (const Element& data : t.ChildrenOf(part)) {
                if (data.name != u"ap:NotesData") continue;
                const std::u16string name = t.Attribute(data, u"ImageUri").value_or(u"");
                // The first pair with a matching name wins. Every NotesData sharing that name
                // takes the same entry.
                for (const auto& [picture, entry] : edits.pictures)
                    if (picture == name) {
                        replaceUri(data, entry);
                        break;
                    }
            }
        }
    }
    // Sorting by descending begin means each replacement only moves text after the ranges still to
    // be made.
    std::sort(replaced.begin(), replaced.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
    std::u16string out(xml);
    for (const auto& [begin, end, text] : replaced)
        out.replace(begin, end - begin, text);
    return out;
}

std::vector<std::pair<std::u16string, std::u16string>> PairPictureEntries(const TopicXmlEntries& before,
                                                                          const TopicXmlEntries& after)
{
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    // Equal counts are needed because the pictures are matched only by their place in show order.
    if (before.shown.size() != after.shown.size()) return pairs;
    for (size_t i = 0; i < before.shown.size(); ++i) {
        // Looks up the picture in `after` named at the same show position. For example,
        // before.shown {a,b}, after.shown {c,d} and after.pictures {(d,e2),(c,e1)} give
        // {(a,e1),(b,e2)}.
        const auto made = std::find_if(after.pictures.begin(), after.pictures.end(),
                                       [&](const auto& p) { return p.first == after.shown[i]; });
        // A position whose picture is missing or has an empty entry is skipped, so fewer pairs
        // than shown pictures can come back.
        if (made != after.pictures.end() && !made->second.empty()) pairs.emplace_back(before.shown[i], made->second);
    }
    return pairs;
}
