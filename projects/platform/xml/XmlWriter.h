// A streaming XML writer producing the bytes of our documents: UTF-16LE with the byte-order mark
// FF FE, the declaration <?xml version="1.0" encoding="UTF-16" standalone="no"?>, then every start
// tag on a line of its own (CR LF, one TAB per depth), attributes in the order given. An element
// without content is closed as <name a="v"/>; the end tag of one with child elements goes on a
// line of its own; inside an element holding text nothing is added, since white space there would
// become text. Nothing follows the root's end tag.
//
// Text is written as given, except what would not read back: characters XML 1.0 does not allow
// (C0 controls other than TAB, LF and CR, U+FFFE, U+FFFF, unpaired surrogates) are dropped, and CR,
// LF and TAB in attribute values, and CR in text, are written as character references so that a
// parser's end-of-line and attribute normalisation gives back exactly the original text.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bn::xml {

class XmlWriter {
public:
    // Each call returns false, writes nothing and marks the writer failed when it does not fit the
    // document's structure (an attribute after content, a second root element, an unbalanced end).
    bool startDocument();
    bool startElement(std::u16string_view name);
    bool attribute(std::u16string_view name, std::u16string_view value);
    bool characters(std::u16string_view text);
    bool endElement();
    bool endDocument();

    bool failed() const { return failed_; }
    bool finished() const { return ended_; }
    const std::vector<char>& bytes() const { return out_; }
    std::vector<char> takeBytes() { return std::move(out_); }
    // Hands the bytes written so far to `drain` whenever they reach `threshold`, also in the middle of
    // a long value, so that a text of megabytes is never held again whole as bytes. A drain that
    // answers false marks the writer failed.
    void drainAt(size_t threshold, std::function<bool(std::vector<char>)> drain);

private:
    struct Open {
        std::u16string name;
        bool hasChildren = false;
        bool hasText = false;
    };

    bool fail();
    void closeStartTag();
    void newLine(size_t depth);
    void put(char16_t c);
    void putRun(const char16_t* s, size_t n);
    void putAscii(std::string_view s);
    void putRaw(std::u16string_view s);
    void putEscaped(std::u16string_view s, bool inAttribute);

    // Drains the bytes when they reached the threshold; false when the drain failed.
    bool drained();

    std::vector<char> out_;
    size_t drainThreshold_ = 0;
    std::function<bool(std::vector<char>)> drain_;
    std::u16string escaped_; // one piece of a value being escaped
    std::vector<Open> open_;
    bool started_ = false;
    bool tagOpen_ = false; // "<name attr..." written, ">" or "/>" still to come
    bool rootDone_ = false;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace bn::xml
