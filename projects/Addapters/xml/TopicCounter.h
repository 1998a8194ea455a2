// Counts the topics of a document from its UTF-8 text while the text is still arriving, before it
// is parsed, so that a document with more topics than a map holds is refused having read no more
// of it than that. For a well-formed text the count is the one the reader makes of the parsed
// tree: every element below a `tasks` of a top-level `project`, and every `task` (of any namespace
// prefix) below those. Comments, CDATA sections, processing instructions and quoted attribute
// values are skipped; a NUL ends the text, as it ends the parse. A document type (or any other
// declaration) the counter does not follow: it stops there and is no longer Sure(), and the count
// is left to the parsed tree. Pieces may split the text anywhere.
#pragma once
#include <cstddef>
#include <cstdint>

class TopicCounter
{
  public:
    void Feed(const char* text, size_t size);
    size_t Count() const { return m_count; }
    // False once the text held markup the counter does not follow.
    bool Sure() const { return m_sure; }
    // How deep the deepest topic so far nests: 1 for an element of `tasks`.
    uint64_t Deepest() const { return m_deepest; }

  private:
    enum class State : uint8_t {
        Text,       // between markup
        Open,       // after '<'
        Bang,       // after "<!"
        BangDash,   // after "<!-"
        BangCData,  // after "<![", matching "CDATA["
        Name,       // an element's name in a start tag
        Tag,        // the rest of a start tag
        Quoted,     // an attribute value
        EndTag,     // "</..." up to '>'
        Comment,    // "<!--" up to "-->"
        CData,      // "<![CDATA[" up to "]]>"
        Pi,         // "<?" up to "?>"
    };

    void StartElement();
    void EndElement();
    void GiveUp();

    State m_state = State::Text;
    size_t m_count = 0;
    uint64_t m_deepest = 0;
    // Where the open elements are: 0 the document, 1 a `project`, 2 its `tasks`, 3 and more
    // topics. Elements that are none of these only count their depth in m_otherDepth.
    uint64_t m_depth = 0;
    uint64_t m_otherDepth = 0;
    // The name of the start tag being read: its part after the last ':' (its first 8 bytes), and
    // whether it had a prefix or a longer part.
    char m_local[8] = {};
    uint8_t m_localSize = 0;
    bool m_prefixed = false;
    bool m_longName = false;
    bool m_selfClosing = false;
    bool m_ended = false; // a NUL was read, or the counter gave up
    bool m_sure = true;
    char m_quote = 0;
    // Bytes matched so far of what ends the current state ("-->", "]]>", "?>"), or of "[CDATA[".
    uint8_t m_matched = 0;
};
