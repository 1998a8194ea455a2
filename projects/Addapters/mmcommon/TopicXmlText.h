// A topic's XML text cut at its top-level element and that element's own child elements, as
// positions in the text. The adapters edit only those children (the caption ink, the note's ink
// sketch, the caption's plain text) and keep every other character of MindManager's text as it was,
// the nested subtopics above all.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TopicXmlText {
public:
    struct Element {
        std::u16string_view name;
        size_t begin = 0;       // the start tag's "<"
        size_t startTagEnd = 0; // just after the start tag's ">"
        size_t endTagBegin = 0; // the end tag's "<"; startTagEnd for an empty-element tag
        size_t end = 0;         // just after the element
        bool empty = false;     // written as one empty-element tag, "<name/>"
    };

    // False when `text` is not one well-formed element with only white space, comments and
    // processing instructions around it; a document type declaration is not taken either. The text
    // must outlive this object. `judged`: the text was cut from one an XML parser took whole (as
    // ownTopicText cuts it), so only the positions are looked for.
    bool parse(std::u16string_view text, bool judged = false);

    std::u16string_view text() const { return m_text; }
    const Element& top() const { return m_top; }
    // The top-level element's child elements, in document order.
    const std::vector<Element>& children() const { return m_children; }

    struct Attribute {
        std::u16string_view name;
        size_t begin = 0;      // the name's first character
        size_t valueBegin = 0; // just after the opening quote
        size_t valueEnd = 0;   // the closing quote
    };
    // The attributes of the start tag of `element`, in order; they end at anything that is no
    // attribute.
    std::vector<Attribute> attributes(const Element& element) const;

    // Where the value of attribute `name` lies inside the start tag of `element` (between its
    // quotes) as {begin, end}; nothing when the tag has no such attribute.
    std::optional<std::pair<size_t, size_t>> attributeValue(const Element& element, std::u16string_view name) const;

    // A topic element of a map's XML text, with its first "ap:SubTopics" child (none: subBegin ==
    // subEnd == 0) and where that child's content lies (empty for "<ap:SubTopics/>").
    struct TopicSpan {
        size_t begin = 0, startTagEnd = 0, end = 0;
        size_t subBegin = 0, subEnd = 0;
        size_t subContentBegin = 0, subContentEnd = 0;
    };
    // The topic elements of a map's XML text, which a reader has taken as well-formed, in the order a
    // reader walks them: the top "ap:Topic", then depth first the "ap:Topic" children of each topic's
    // first "ap:SubTopics". Nothing when the text does not scan so.
    static std::optional<std::vector<TopicSpan>> topicSpans(std::u16string_view text);
    // Topic `n` of `spans` as its own XML text gives it, but without its subtopics (a put of the text
    // keeps the topic's subtopics as they are): its element, with the namespace declarations of the top
    // element it does not make itself. `keepSubtopicsElement`: the "ap:SubTopics" element stays, emptied,
    // where it was (the subtopics a topic made again takes come there, in the element as it was).
    static std::u16string ownTopicText(std::u16string_view text, const std::vector<TopicSpan>& spans, size_t n,
                                       bool keepSubtopicsElement = false);

private:
    std::u16string_view m_text;
    Element m_top;
    std::vector<Element> m_children;
};
