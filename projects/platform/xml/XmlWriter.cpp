/*
 * Builds a document as UTF-16LE bytes in out_. open_ is the stack of elements not yet ended.
 * tagOpen_ holds back the '>' of the newest start tag, so endElement can still write "/>".
 * started_, rootDone_ and ended_ allow only one order of calls: startDocument, a single root
 * element with its content, then endDocument. Values are escaped in pieces, and after each piece
 * the bytes can go to the drain.
 */
#include "platform/xml/XmlWriter.h"

#include "platform/xml/XmlEscape.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace bn::xml {

bool XmlWriter::fail()
{
    failed_ = true;
    return false;
}

void XmlWriter::put(char16_t c)
{
    // Low byte first: UTF-16LE whatever the machine's byte order.
    out_.push_back(static_cast<char>(c & 0xFF));
    out_.push_back(static_cast<char>(c >> 8));
}

void XmlWriter::putRun(const char16_t* s, size_t n)
{
    const size_t at = out_.size();
    out_.resize(at + 2 * n);
    char* p = out_.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        // On a little-endian machine a char16_t already lies in memory as its UTF-16LE bytes.
        std::memcpy(p, s, 2 * n);
    } else {
        for (size_t i = 0; i < n; ++i) {
            p[2 * i] = static_cast<char>(s[i] & 0xFF);
            p[2 * i + 1] = static_cast<char>(s[i] >> 8);
        }
    }
}

void XmlWriter::putAscii(std::string_view s)
{
    for (char c : s)
        put(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

void XmlWriter::putRaw(std::u16string_view s) { putRun(s.data(), s.size()); }

void XmlWriter::drainAt(size_t threshold, std::function<bool(std::vector<char>)> drain)
{
    drainThreshold_ = threshold;
    drain_ = std::move(drain);
}

bool XmlWriter::drained()
{
    if (!drain_ || out_.size() < drainThreshold_)
        return true;
    // The vector is moved out; clear() then puts the moved-from out_ back into a known empty
    // state.
    if (!drain_(std::move(out_)))
        return fail();
    out_.clear();
    return true;
}

void XmlWriter::putEscaped(std::u16string_view s, bool inAttribute)
{
    // A piece at a time, never between the halves of a character, each drained as it is written.
    constexpr size_t kPiece = size_t(1) << 15;
    while (!s.empty() && !failed_) {
        size_t n = std::min(s.size(), kPiece);
        // A high surrogate ending a piece takes its partner along. If the 32768th unit of a
        // 40000-unit value is a lead, n becomes 32769, so appendEscaped sees the pair whole and
        // does not drop both halves as unpaired.
        if (n < s.size() && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF)
            ++n;
        escaped_.clear();
        appendEscaped(escaped_, s.substr(0, n), inAttribute);
        putRaw(escaped_);
        s.remove_prefix(n);
        drained();
    }
}

void XmlWriter::newLine(size_t depth)
{
    putAscii("\r\n");
    for (size_t i = 0; i < depth; ++i)
        put(u'\t');
}

void XmlWriter::closeStartTag()
{
    if (tagOpen_) {
        put(u'>');
        tagOpen_ = false;
    }
}

bool XmlWriter::startDocument()
{
    if (started_)
        return fail();
    started_ = true;
    out_.reserve(1 << 16);
    out_.push_back(static_cast<char>(0xFF));
    out_.push_back(static_cast<char>(0xFE));
    putAscii(R"(<?xml version="1.0" encoding="UTF-16" standalone="no"?>)");
    return true;
}

bool XmlWriter::startElement(std::u16string_view name)
{
    // Refused: writing before startDocument or after endDocument, an empty name, or a second root
    // element after the first was closed.
    if (!started_ || ended_ || name.empty() || (open_.empty() && rootDone_))
        return fail();
    closeStartTag();
    // Inside an element that holds text, added white space would become part of that text.
    bool indent = true;
    if (!open_.empty()) {
        open_.back().hasChildren = true;
        indent = !open_.back().hasText;
    }
    if (indent)
        newLine(open_.size());
    put(u'<');
    putRaw(name);
    tagOpen_ = true;
    open_.push_back(Open{std::u16string(name)});
    return true;
}

bool XmlWriter::attribute(std::u16string_view name, std::u16string_view value)
{
    if (!tagOpen_ || name.empty())
        return fail();
    put(u' ');
    putRaw(name);
    putAscii("=\"");
    putEscaped(value, true);
    put(u'"');
    // False also when the drain failed while the value was written, or when the writer had failed
    // before.
    return !failed_;
}

bool XmlWriter::characters(std::u16string_view text)
{
    if (open_.empty())
        return fail();
    // Empty text leaves the start tag open, so the element can still take attributes and close as
    // "<name/>".
    if (text.empty())
        return true;
    closeStartTag();
    open_.back().hasText = true;
    putEscaped(text, false);
    return !failed_;
}

bool XmlWriter::endElement()
{
    if (open_.empty())
        return fail();
    const Open& e = open_.back();
    if (tagOpen_) {
        putAscii("/>");
        tagOpen_ = false;
    } else {
        if (e.hasChildren && !e.hasText)
            newLine(open_.size() - 1);
        putAscii("</");
        putRaw(e.name);
        put(u'>');
    }
    open_.pop_back();
    if (open_.empty())
        rootDone_ = true;
    return true;
}

bool XmlWriter::endDocument()
{
    // The root must have been closed; a document with no element at all is refused.
    if (!started_ || ended_ || !open_.empty() || !rootDone_)
        return fail();
    ended_ = true;
    return true;
}

} // namespace bn::xml
