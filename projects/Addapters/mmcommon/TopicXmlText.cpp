/*
 * Locates elements of a topic's XML text by position without building a tree, so editors can
 * splice in new text and leave every other character as it was. parse validates the text with
 * pugixml unless told it was already judged. It then walks the tags with a stack of open names,
 * recording the top element and its direct children. attributes and attributeValue rescan a start
 * tag on demand from those positions. topicSpans walks a whole map's text on its own, and
 * ownTopicText cuts one topic from the spans it returns.
 */
#include "Addapters/mmcommon/TopicXmlText.h"

#include "platform/xml/Dom.h"

#include <algorithm>
#include <string>

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool startsWith(std::u16string_view text, size_t at, std::u16string_view prefix)
{
    // `at <= size` keeps substr from throwing; an `at` equal to size just yields no match.
    return at <= text.size() && text.substr(at).starts_with(prefix);
}

// The end of a name that starts at `at`: names run to white space or a tag's punctuation.
size_t nameEnd(std::u16string_view text, size_t at)
{
    while (at < text.size() && !isSpace(text[at]) && text[at] != u'/' && text[at] != u'>' && text[at] != u'=')
        ++at;
    return at;
}

size_t skipSpaces(std::u16string_view text, size_t at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

struct StartTag {
    // Points into the scanned text.
    std::u16string_view name;
    // Just after the tag's final '>'.
    size_t end = 0;
    bool empty = false;
};

// A start tag from its "<" through its ">", stepping over quoted attribute values (which may hold
// ">" and "/"). False when the tag has no name or does not end.
bool scanStartTag(std::u16string_view text, size_t at, StartTag& tag)
{
    // `at` is the '<'.
    const size_t nameBegin = at + 1;
    size_t i = nameEnd(text, nameBegin);
    // "<>", "< a" and "</" all have no name there.
    if (i == nameBegin)
        return false;
    tag.name = text.substr(nameBegin, i - nameBegin);
    while (i < text.size()) {
        const char16_t c = text[i];
        // Quoted values are skipped whole, so a '>' or '/' inside them does not end the tag. An
        // unclosed quote fails.
        if (c == u'"' || c == u'\'') {
            const size_t close = text.find(c, i + 1);
            if (close == std::u16string_view::npos)
                return false;
            i = close + 1;
        } else if (c == u'>') {
            tag.end = i + 1;
            tag.empty = false;
            return true;
        } else if (c == u'/') {
            if (i + 1 >= text.size() || text[i + 1] != u'>')
                return false;
            tag.end = i + 2;
            tag.empty = true;
            return true;
        } else if (c == u'<') {
            return false;
        } else {
            ++i;
        }
    }
    return false;
}

// Just after the first `terminator` from `at`; npos when there is none.
size_t after(std::u16string_view text, size_t at, std::u16string_view terminator)
{
    const size_t found = text.find(terminator, at);
    // npos passes through, and each caller checks for it after the step.
    return found == std::u16string_view::npos ? found : found + terminator.size();
}

} // namespace

bool TopicXmlText::parse(std::u16string_view text, bool judged)
{
    // Resetting first means a failed parse leaves no stale top or children.
    m_text = text;
    m_top = Element{};
    m_children.clear();

    // pugixml judges the text as a whole (entities, names, characters); the walk below only has to
    // find the positions, and gives up at anything it does not take.
    if (!judged) {
        pugi::xml_document check;
        if (!bn::xml::loadText(check, text)) return false;
    }

    // Only names are kept; the end tag must match the innermost one.
    std::vector<std::u16string_view> open; // names of the elements around the position
    // The open child of the top, kept until its end tag completes it.
    Element child;
    bool topDone = false;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (text[i] != u'<') {
            // Outside any element only white space may stand. Inside, text content is skipped to
            // the next '<', and a missing one means the element never closes.
            if (open.empty()) {
                if (!isSpace(text[i]))
                    return false;
                ++i;
            } else {
                i = text.find(u'<', i);
                if (i == std::u16string_view::npos)
                    return false;
            }
            continue;
        }
        if (startsWith(text, i, u"<!--")) {
            i = after(text, i + 4, u"-->");
        } else if (startsWith(text, i, u"<?")) {
            i = after(text, i + 2, u"?>");
        } else if (startsWith(text, i, u"<![CDATA[")) {
            // CDATA is taken only inside an element.
            if (open.empty())
                return false;
            i = after(text, i + 9, u"]]>");
        } else if (startsWith(text, i, u"<!")) {
            return false; // a document type declaration
        } else if (startsWith(text, i, u"</")) {
            const size_t nameBegin = i + 2;
            const size_t nameStop = nameEnd(text, nameBegin);
            const size_t close = skipSpaces(text, nameStop);
            // The end-tag name must match the innermost open name. White space before '>' is
            // allowed.
            if (open.empty() || close >= n || text[close] != u'>' ||
                text.substr(nameBegin, nameStop - nameBegin) != open.back())
                return false;
            open.pop_back();
            // Closing the outermost element finishes the top. Closing a depth-1 element finishes a
            // child. For example, "<a><b/><c>x</c></a>" gives top 0..19, b at 3..7, and c with
            // begin 7, startTagEnd 10, endTagBegin 11 and end 15.
            if (open.empty()) {
                m_top.endTagBegin = i;
                m_top.end = close + 1;
                topDone = true;
            } else if (open.size() == 1) {
                child.endTagBegin = i;
                child.end = close + 1;
                m_children.push_back(child);
            }
            i = close + 1;
        } else {
            StartTag tag;
            // A second top-level element fails.
            if (topDone || !scanStartTag(text, i, tag))
                return false;
            // All ends start at tag.end. For an empty tag they are final; otherwise the end tag
            // overwrites endTagBegin and end.
            Element element{tag.name, i, tag.end, tag.end, tag.end, tag.empty};
            if (open.empty()) {
                m_top = element;
                // "<a/>" as the top is done at once.
                topDone = tag.empty;
            } else if (open.size() == 1) {
                // An empty child is complete now; a child that is not empty waits for its end tag.
                if (tag.empty)
                    m_children.push_back(element);
                else
                    child = element;
            }
            if (!tag.empty)
                open.push_back(tag.name);
            i = tag.end;
        }
        // Reached when `after` found no terminator for a comment, processing instruction or CDATA.
        if (i == std::u16string_view::npos)
            return false;
    }
    // The text must hold one closed top element.
    return topDone && open.empty();
}

namespace {

std::vector<TopicXmlText::Attribute> tagAttributes(std::u16string_view text, const TopicXmlText::Element& element)
{
    std::vector<TopicXmlText::Attribute> out;
    // Attributes start after "<" and the name; only begin, startTagEnd and the name's length are
    // read.
    size_t i = element.begin + 1 + element.name.size();
    while (i < element.startTagEnd) {
        i = skipSpaces(text, i);
        // Each attribute needs a name, '=' and a quoted value. Scanning stops at the first thing
        // that does not fit, and values stay raw.
        if (i >= element.startTagEnd || text[i] == u'>' || text[i] == u'/')
            break;
        const size_t nameStop = nameEnd(text, i);
        const size_t equals = skipSpaces(text, nameStop);
        if (equals >= element.startTagEnd || text[equals] != u'=')
            break;
        const size_t quote = skipSpaces(text, equals + 1);
        if (quote >= element.startTagEnd || (text[quote] != u'"' && text[quote] != u'\''))
            break;
        // The closing quote must lie inside the start tag.
        const size_t close = text.find(text[quote], quote + 1);
        if (close == std::u16string_view::npos || close >= element.startTagEnd)
            break;
        out.push_back({text.substr(i, nameStop - i), i, quote + 1, close});
        i = close + 1;
    }
    return out;
}

} // namespace

std::vector<TopicXmlText::Attribute> TopicXmlText::attributes(const Element& element) const
{
    // Works for any element positioned in m_text, including ones built by a caller.
    return tagAttributes(m_text, element);
}

std::optional<std::vector<TopicXmlText::TopicSpan>> TopicXmlText::topicSpans(std::u16string_view text)
{
    constexpr std::u16string_view kTopic = u"ap:Topic", kSubTopics = u"ap:SubTopics";
    // The open elements: a topic's span, the first subtopics of one, or another element (-1).
    struct Open {
        std::u16string_view name;
        long topic = -1;
        long subtopicsOf = -1;
    };
    std::vector<TopicSpan> spans;
    // Marks, per span, whether its first "ap:SubTopics" has been met.
    std::vector<bool> subtopicsSeen;
    std::vector<Open> open;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // Text between tags is skipped without checks, as the text was already taken as
        // well-formed.
        i = text.find(u'<', i);
        if (i == std::u16string_view::npos)
            break;
        if (startsWith(text, i, u"<!--")) {
            i = after(text, i + 4, u"-->");
        } else if (startsWith(text, i, u"<?")) {
            i = after(text, i + 2, u"?>");
        } else if (startsWith(text, i, u"<![CDATA[")) {
            i = after(text, i + 9, u"]]>");
        } else if (startsWith(text, i, u"<!")) {
            return std::nullopt;
        } else if (startsWith(text, i, u"</")) {
            // End tags are not checked by name; each one pops the innermost open element.
            const size_t close = text.find(u'>', i);
            if (open.empty() || close == std::u16string_view::npos)
                return std::nullopt;
            const Open& o = open.back();
            // Closing a topic fixes its end. Closing a counted SubTopics fixes subEnd, and
            // subContentEnd at the end tag's '<'.
            if (o.topic >= 0)
                spans[size_t(o.topic)].end = close + 1;
            else if (o.subtopicsOf >= 0) {
                spans[size_t(o.subtopicsOf)].subEnd = close + 1;
                spans[size_t(o.subtopicsOf)].subContentEnd = i;
            }
            open.pop_back();
            i = close + 1;
            // The text stops being walked once the top element closes.
            if (open.empty())
                break;
        } else {
            StartTag tag;
            if (!scanStartTag(text, i, tag))
                return std::nullopt;
            Open o{tag.name};
            if (open.empty()) {
                // The first element must be "ap:Topic".
                if (tag.name != kTopic)
                    return std::nullopt;
                o.topic = 0;
            } else if (open.back().topic >= 0 && tag.name == kSubTopics && !subtopicsSeen[size_t(open.back().topic)]) {
                o.subtopicsOf = open.back().topic;
                subtopicsSeen[size_t(o.subtopicsOf)] = true;
                spans[size_t(o.subtopicsOf)].subBegin = i;
                spans[size_t(o.subtopicsOf)].subEnd = tag.end;
                // For "<ap:SubTopics/>" these stay at tag.end, giving empty content.
                spans[size_t(o.subtopicsOf)].subContentBegin = spans[size_t(o.subtopicsOf)].subContentEnd = tag.end;
            } else if (open.back().subtopicsOf >= 0 && tag.name == kTopic) {
                o.topic = long(spans.size());
            }
            if (o.topic >= 0) {
                // Spans are added at their start tags, so the order is depth first. For example,
                // top, A, A1, B for a top holding A (holding A1) and B.
                spans.push_back({i, tag.end, tag.end, 0, 0});
                subtopicsSeen.push_back(false);
            }
            if (!tag.empty)
                open.push_back(o);
            i = tag.end;
            if (open.empty())
                break;
        }
        if (i == std::u16string_view::npos)
            return std::nullopt;
    }
    // Unclosed elements, no topic or an unterminated construct give nothing.
    if (!open.empty() || spans.empty() || i == std::u16string_view::npos)
        return std::nullopt;
    // Only white space, comments and processing instructions after the top (a reader takes the last
    // element of a text of several).
    while (i < n) {
        if (isSpace(text[i]))
            ++i;
        else if (startsWith(text, i, u"<!--"))
            i = after(text, i + 4, u"-->");
        else if (startsWith(text, i, u"<?"))
            i = after(text, i + 2, u"?>");
        else
            return std::nullopt;
        if (i == std::u16string_view::npos)
            return std::nullopt;
    }
    return spans;
}

std::u16string TopicXmlText::ownTopicText(std::u16string_view text, const std::vector<TopicSpan>& spans, size_t n,
                                          bool keepSubtopicsElement)
{
    // `n` must index into `spans`.
    const TopicSpan& s = spans[n];
    std::u16string out;
    out.reserve(s.end - s.begin - (s.subEnd - s.subBegin) + 512);
    // The start tag up to its end, the declarations it lacks, then the rest without the subtopics.
    const bool emptyTag = s.end == s.startTagEnd;
    // Cuts the start tag before "/>" or ">", so declarations can be appended inside it.
    const size_t tagStop = s.startTagEnd - (emptyTag ? 2 : 1);
    out.append(text.substr(s.begin, tagStop - s.begin));
    // The top already holds its own declarations.
    if (n > 0) {
        // The name u"ap:Topic" matches the real tags, because topicSpans records only elements
        // with that name.
        const Element top{u"ap:Topic", spans[0].begin, spans[0].startTagEnd, 0, 0, false};
        const Element own{u"ap:Topic", s.begin, s.startTagEnd, 0, 0, false};
        const std::vector<Attribute> made = tagAttributes(text, own);
        for (const Attribute& a : tagAttributes(text, top)) {
            // Only default and prefixed namespace declarations are copied.
            if (a.name != u"xmlns" && !a.name.starts_with(u"xmlns:"))
                continue;
            // A declaration the topic makes itself wins over the top's.
            if (std::any_of(made.begin(), made.end(), [&](const Attribute& m) { return m.name == a.name; }))
                continue;
            out += u' ';
            // Copied as written, from the name through the closing quote.
            out.append(text.substr(a.begin, a.valueEnd + 1 - a.begin));
        }
    }
    // Copying from tagStop to subContentBegin keeps the rest of the start tag, earlier content and
    // the SubTopics start tag. The copy then resumes at the SubTopics end tag.
    if (s.subEnd > s.subBegin && keepSubtopicsElement) {
        out.append(text.substr(tagStop, s.subContentBegin - tagStop));
        out.append(text.substr(s.subContentEnd, s.end - s.subContentEnd));
    } else if (s.subEnd > s.subBegin) {
        // Drops the whole SubTopics element.
        out.append(text.substr(tagStop, s.subBegin - tagStop));
        out.append(text.substr(s.subEnd, s.end - s.subEnd));
    } else {
        // No subtopics: the rest is copied as it is, "/>" included for an empty tag.
        out.append(text.substr(tagStop, s.end - tagStop));
    }
    return out;
}

std::optional<std::pair<size_t, size_t>> TopicXmlText::attributeValue(const Element& element,
                                                                      std::u16string_view name) const
{
    // The first attribute of that name wins; positions exclude the quotes.
    for (const Attribute& a : attributes(element))
        if (a.name == name)
            return std::make_pair(a.valueBegin, a.valueEnd);
    return std::nullopt;
}
