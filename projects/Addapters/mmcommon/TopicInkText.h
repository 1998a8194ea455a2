// A topic's XML text as the ink edits take it: the top-level topic element and its own child
// elements with their places in the text (TopicXmlText), each told by namespace as MindManager
// reads them, and the names new ink elements take there. A map may bind MindManager's namespaces to
// any prefixes, or make one of them the default: what is written takes the prefixes the topic's
// text binds, so that it reads back as ink in that map.
#pragma once
#include "Addapters/mmcommon/TopicXmlText.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TopicInkText {
public:
    enum class Part { Other, Caption, InkGroup, NoteSketch };

    // A name for a new element or attribute: `qualified` as it stands in the tag, and the
    // declaration (" xmlns:p=...") the element has to carry when the topic binds no prefix to its
    // namespace.
    struct Name {
        std::u16string qualified;
        std::u16string declaration;
    };

    // False when `xml` is no single topic element of MindManager's application namespace. The text
    // must outlive this object.
    bool parse(std::u16string_view xml);

    const TopicXmlText& topic() const { return m_topic; }
    // What child `index` of topic().children() is: the caption ("Text"), a caption ink group
    // ("InkGroup"), the note's ink sketch ("OneInkSketch") or anything else.
    Part partOf(size_t index) const { return m_parts[index]; }

    // `local` of MindManager's application namespace, its core namespace (elements), or the XML
    // schema instance namespace (attributes), for what is made as a child of the topic element or
    // inside one made so.
    Name app(std::u16string_view local) const;
    Name core(std::u16string_view local) const { return nameIn(m_core, local); }
    Name xsi(std::u16string_view local) const { return nameIn(m_xsi, local); }

private:
    struct Prefix {
        std::u16string prefix;
        std::u16string declaration; // empty when the topic element binds it
    };
    Prefix prefixFor(std::string_view uri, std::u16string_view preferred, bool forAttribute) const;
    static Name nameIn(const Prefix& prefix, std::u16string_view local);

    TopicXmlText m_topic;
    std::vector<Part> m_parts;
    std::u16string m_app;                                        // the topic element's own prefix
    std::vector<std::pair<std::u16string, std::string>> m_bound; // what the topic element declares
    Prefix m_core, m_xsi;
};
