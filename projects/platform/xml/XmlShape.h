// Weighs an XML text before it is parsed: how many nodes a parser would build from it (elements,
// attributes and runs of text) and how deep its elements nest, fed piece by piece as the text
// arrives, so that a small file that unpacks into millions of empty elements, or one element nested
// millions of levels deep, is refused before the tree is built or the rest of the text is read.
// Comments, CDATA sections, processing instructions and quoted values are followed; a document
// type declaration is not (no document of ours has one): the shape is then refused as Declaration.
// Pieces may split the text anywhere.
#pragma once
#include <cstddef>
#include <cstdint>

namespace bn::xml
{

class XmlShape
{
  public:
    struct Limits {
        uint64_t nodes = 0; // elements, attributes and text runs together
        uint64_t depth = 0; // the outermost element is at depth 1
    };
    enum class Excess { None, Nodes, Depth, Declaration };

    explicit XmlShape(Limits limits) : limits_(limits) {}

    // False once the text has gone beyond a limit (then Excess() says which); later pieces are not read.
    bool feed(const char* text, size_t size);
    Excess excess() const { return excess_; }
    uint64_t nodes() const { return nodes_; }
    uint64_t deepest() const { return deepest_; }

  private:
    enum class State : uint8_t {
        Text,      // between markup, nothing but blanks so far
        TextRun,   // between markup, within a run that makes a text node
        Open,      // after '<'
        Bang,      // after "<!"
        BangDash,  // after "<!-"
        BangCData, // after "<![", matching "CDATA["
        Tag,       // within a start tag
        Quoted,    // an attribute value
        EndTag,    // "</..." up to '>'
        Comment,   // "<!--" up to "-->"
        CData,     // "<![CDATA[" up to "]]>"
        Pi,        // "<?" up to "?>"
    };

    bool count(uint64_t& counter, uint64_t limit, Excess what);
    bool startElement();

    Limits limits_;
    Excess excess_ = Excess::None;
    State state_ = State::Text;
    uint64_t nodes_ = 0;
    uint64_t depth_ = 0;
    uint64_t deepest_ = 0;
    char quote_ = 0;
    bool slash_ = false;  // the last character of the start tag so far was '/'
    uint8_t matched_ = 0; // bytes matched of what ends the current state, or of "[CDATA["
};

} // namespace bn::xml
