/*
 * Follows the text with a state machine whose position, including a half-matched marker in
 * matched_, is carried in members between calls, so feeding "<a" and then "/>" gives the same
 * counts as "<a/>". feed walks each piece and moves between states. count adds to a counter and
 * records which limit was passed; startElement counts an element and its depth. Once excess_ is
 * set, the loop stops and every later feed returns false at once.
 */
#include "platform/xml/XmlShape.h"

#include <cstring>
#include <string_view>

namespace bn::xml
{

namespace
{

// Matched from its second character on, since the '[' that leads into this state already stands
// for the first.
constexpr std::string_view kCData = "[CDATA[";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

bool XmlShape::count(uint64_t& counter, uint64_t limit, Excess what)
{
    // The counter goes one past the limit before the refusal, so a limit of 3 admits exactly 3
    // nodes.
    if (++counter <= limit) return true;
    excess_ = what;
    return false;
}

bool XmlShape::startElement()
{
    if (!count(nodes_, limits_.nodes, Excess::Nodes)) return false;
    // deepest_ is raised before the limit check, so a refused document reports the depth that
    // broke the limit.
    if (++depth_ > deepest_) deepest_ = depth_;
    if (depth_ > limits_.depth) {
        excess_ = Excess::Depth;
        return false;
    }
    return true;
}

bool XmlShape::feed(const char* text, size_t size)
{
    const char* p = text;
    const char* const end = text + size;
    // The while condition guarantees p < end, so every state below may read *p once without
    // another check.
    while (p < end && excess_ == Excess::None) {
        switch (state_) {
        case State::Text:
        case State::TextRun:
            for (; p < end && *p != '<'; ++p)
                if (state_ == State::Text && !isBlank(*p)) {
                    state_ = State::TextRun;
                    if (!count(nodes_, limits_.nodes, Excess::Nodes)) return false;
                }
            if (p < end) {
                ++p;
                state_ = State::Open;
            }
            break;
        case State::Open: {
            const char c = *p++;
            matched_ = 0;
            if (c == '/') {
                state_ = State::EndTag;
            } else if (c == '?') {
                state_ = State::Pi;
            } else if (c == '!') {
                state_ = State::Bang;
            } else {
                slash_ = false;
                state_ = State::Tag;
                if (!startElement()) return false;
            }
            break;
        }
        case State::Bang:
            // Any other character after "<!", such as the D of a document type declaration, is
            // refused.
            if (*p == '-') {
                ++p;
                state_ = State::BangDash;
            } else if (*p == '[') {
                ++p;
                // matched_ = 1 because '[' is kCData[0]; after the six further characters,
                // matched_ reaches kCData.size() (7).
                matched_ = 1;
                state_ = State::BangCData;
            } else {
                excess_ = Excess::Declaration;
            }
            break;
        case State::BangDash:
            if (*p != '-') {
                excess_ = Excess::Declaration;
                break;
            }
            ++p;
            matched_ = 0;
            state_ = State::Comment;
            break;
        case State::BangCData:
            if (*p != kCData[matched_]) {
                excess_ = Excess::Declaration;
                break;
            }
            ++p;
            if (++matched_ == kCData.size()) {
                matched_ = 0;
                state_ = State::CData;
                // A CDATA section is a text node of its own.
                if (!count(nodes_, limits_.nodes, Excess::Nodes)) return false;
            }
            break;
        case State::Tag:
            for (; p < end; ++p) {
                const char c = *p;
                if (c == '"' || c == '\'') {
                    quote_ = c;
                    state_ = State::Quoted;
                    ++p;
                    if (!count(nodes_, limits_.nodes, Excess::Nodes)) return false; // an attribute
                    break;
                }
                if (c == '>') {
                    // slash_ holds only the character just before '>', so "<a/>" closes its
                    // element at once while the depth stays in "<a x='/'>". This is because
                    // leaving a quoted value clears slash_.
                    if (slash_) --depth_;
                    state_ = State::Text;
                    ++p;
                    break;
                }
                slash_ = c == '/';
            }
            break;
        case State::Quoted: {
            const void* close = std::memchr(p, quote_, size_t(end - p));
            if (!close) return true;
            p = static_cast<const char*>(close) + 1;
            slash_ = false;
            state_ = State::Tag;
            break;
        }
        case State::EndTag: {
            const void* gt = std::memchr(p, '>', size_t(end - p));
            if (!gt) return true;
            p = static_cast<const char*>(gt) + 1;
            // A stray end tag at depth 0 leaves the unsigned depth at 0 and does not wrap it.
            if (depth_ > 0) --depth_;
            state_ = State::Text;
            break;
        }
        case State::Comment:
        case State::CData: {
            const char mark = state_ == State::Comment ? '-' : ']';
            for (; p < end; ++p) {
                const char c = *p;
                if (c == mark) {
                    // matched_ stops at 2, so "--->" and "]]]>" still end the section: extra marks
                    // keep the count at 2 until '>'.
                    if (matched_ < 2) ++matched_;
                } else if (c == '>' && matched_ == 2) {
                    ++p;
                    state_ = State::Text;
                    break;
                } else {
                    matched_ = 0;
                }
            }
            break;
        }
        case State::Pi:
            for (; p < end; ++p) {
                const char c = *p;
                if (c == '>' && matched_ == 1) {
                    ++p;
                    state_ = State::Text;
                    break;
                }
                // Only a '?' directly before '>' ends the instruction; any other byte resets the
                // match.
                matched_ = c == '?' ? 1 : 0;
            }
            break;
        }
    }
    return excess_ == Excess::None;
}

} // namespace bn::xml
