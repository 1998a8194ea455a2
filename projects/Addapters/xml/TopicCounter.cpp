/*
 * Counts topics with a byte-level state machine over UTF-8 markup. m_state, the collected name and
 * the partial-match counter persist between Feed calls, so a piece may end inside a name, a tag, a
 * quoted value, a comment or a terminator. A start tag is judged when its '>' is reached.
 * StartElement then decides from the local name and the current depth whether the element advances
 * m_depth or only m_otherDepth, and EndElement takes back whichever of the two is nonzero,
 * m_otherDepth first. Only elements entered at depth 2 or more are counted. A declaration other
 * than a comment or CDATA makes the counter give up.
 */
#include "Addapters/xml/TopicCounter.h"

#include <cstring>
#include <string_view>

namespace
{

constexpr std::string_view kCData = "[CDATA[";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void TopicCounter::StartElement()
{
    // Once inside an element that is not followed, everything below it is only nested, never
    // counted, even a `task`.
    if (m_otherDepth > 0) {
        ++m_otherDepth;
        return;
    }
    const std::string_view local(m_local, m_localSize);
    bool known = false;
    // For "<project><tasks><a><task/>", `a` at depth 2 makes depth 3 (count 1, deepest 1), and
    // `task` at depth 3 makes depth 4 (count 2, deepest 2).
    if (m_depth == 0)
        known = !m_prefixed && !m_longName && local == "project";
    else if (m_depth == 1)
        known = !m_prefixed && !m_longName && local == "tasks";
    else if (m_depth == 2)
        known = true; // any element of `tasks` is a topic
    else
        known = !m_longName && local == "task";
    // A prefix is allowed only below depth 2, so "x:task" is followed there but "x:project" is
    // not.
    if (!known) {
        ++m_otherDepth;
        return;
    }
    // The depth is raised before the test: an element entered at depth 2 becomes depth 3, the
    // first topic level.
    if (++m_depth >= 3) {
        ++m_count;
        if (m_depth - 2 > m_deepest) m_deepest = m_depth - 2;
    }
}

void TopicCounter::EndElement()
{
    // End tags are not compared with names; they only undo the latest opening, and a surplus end
    // tag at depth 0 is ignored.
    if (m_otherDepth > 0)
        --m_otherDepth;
    else if (m_depth > 0)
        --m_depth;
}

void TopicCounter::GiveUp()
{
    // m_ended makes every later Feed return at once.
    m_sure = false;
    m_ended = true;
}

void TopicCounter::Feed(const char* text, size_t size)
{
    // The parser ends the text at its first NUL, and so does the count.
    if (m_ended) return;
    // Only the bytes before the NUL are scanned, and later pieces are ignored.
    if (const void* nul = std::memchr(text, '\0', size)) {
        size = size_t(static_cast<const char*>(nul) - text);
        m_ended = true;
    }
    const char* p = text;
    const char* const end = text + size;
    while (p < end) {
        switch (m_state) {
        case State::Text: {
            // Text between tags is skipped in one search. With no '<' left, the state stays Text
            // for the next piece.
            const void* lt = std::memchr(p, '<', size_t(end - p));
            if (!lt) return;
            p = static_cast<const char*>(lt) + 1;
            m_state = State::Open;
            break;
        }
        case State::Open: {
            const char c = *p++;
            m_matched = 0;
            if (c == '/') {
                m_state = State::EndTag;
            } else if (c == '?') {
                m_state = State::Pi;
            } else if (c == '!') {
                m_state = State::Bang;
            } else {
                m_localSize = 0;
                m_prefixed = m_longName = m_selfClosing = false;
                m_state = State::Name;
                // Steps back so that Name reads this character; "< " thus gives an empty name.
                --p; // the first character of the name
            }
            break;
        }
        case State::Bang: {
            // "<!--" opens a comment, "<![CDATA[" a section; anything else is a declaration.
            const char c = *p;
            // "<!DOCTYPE" and any other declaration end the count here.
            if (c == '-') {
                ++p;
                m_state = State::BangDash;
            } else if (c == '[') {
                ++p;
                // Starts at 1 because the '[' of "[CDATA[" is already consumed.
                m_matched = 1;
                m_state = State::BangCData;
            } else {
                GiveUp();
                return;
            }
            break;
        }
        case State::BangDash:
            if (*p == '-') {
                ++p;
                m_matched = 0;
                m_state = State::Comment;
            } else {
                GiveUp();
                return;
            }
            break;
        case State::BangCData:
            // Matched one byte at a time against kCData, so the marker may be split across pieces.
            if (*p == kCData[m_matched]) {
                ++p;
                if (++m_matched == kCData.size()) {
                    m_matched = 0;
                    m_state = State::CData;
                }
            } else {
                GiveUp();
                return;
            }
            break;
        case State::Name: {
            for (; p < end; ++p) {
                const char c = *p;
                if (isSpace(c) || c == '/' || c == '>') break;
                // Each ':' restarts the local part, so "a:b:task" keeps "task". A part longer than
                // 8 bytes sets m_longName and never matches.
                if (c == ':') {
                    m_prefixed = true;
                    m_longName = false;
                    m_localSize = 0;
                } else if (m_localSize < sizeof m_local) {
                    m_local[m_localSize++] = c;
                } else {
                    m_longName = true;
                }
            }
            // If the piece ends inside the name, the state stays Name and the next Feed appends to
            // m_local.
            if (p < end) m_state = State::Tag;
            break;
        }
        case State::Tag: {
            for (; p < end; ++p) {
                const char c = *p;
                if (c == '"' || c == '\'') {
                    m_quote = c;
                    m_state = State::Quoted;
                    ++p;
                    break;
                }
                if (c == '>') {
                    StartElement();
                    // A self-closing element is counted and closed at once, leaving the depth
                    // unchanged.
                    if (m_selfClosing) EndElement();
                    m_state = State::Text;
                    ++p;
                    break;
                }
                // True only when '/' is the last character before '>': "<task/>" is self-closing,
                // "<task / x>" is not.
                m_selfClosing = c == '/';
            }
            break;
        }
        case State::Quoted: {
            const void* close = std::memchr(p, m_quote, size_t(end - p));
            if (!close) return;
            p = static_cast<const char*>(close) + 1;
            m_quote = 0;
            // A quoted value resets the flag, so a '/' before it does not count.
            m_selfClosing = false;
            m_state = State::Tag;
            break;
        }
        case State::EndTag: {
            // The end tag's name is skipped up to '>'.
            const void* gt = std::memchr(p, '>', size_t(end - p));
            if (!gt) return;
            p = static_cast<const char*>(gt) + 1;
            EndElement();
            m_state = State::Text;
            break;
        }
        case State::Comment:
        case State::CData: {
            // Ends at "-->" or "]]>": two or more of the dash or bracket, then '>'.
            const char mark = m_state == State::Comment ? '-' : ']';
            for (; p < end; ++p) {
                const char c = *p;
                if (c == mark) {
                    // Capped at 2, so "--->" or "]]]>" also ends; a '>' after fewer than two marks
                    // resets the match.
                    if (m_matched < 2) ++m_matched;
                } else if (c == '>' && m_matched == 2) {
                    ++p;
                    m_state = State::Text;
                    break;
                } else {
                    m_matched = 0;
                }
            }
            break;
        }
        case State::Pi: {
            for (; p < end; ++p) {
                const char c = *p;
                if (c == '?') {
                    // Only a '?' directly before '>' ends the instruction.
                    m_matched = 1;
                } else if (c == '>' && m_matched == 1) {
                    ++p;
                    m_state = State::Text;
                    break;
                } else {
                    m_matched = 0;
                }
            }
            break;
        }
        }
    }
}
