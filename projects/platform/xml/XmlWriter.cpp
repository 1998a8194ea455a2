#include "platform/xml/XmlWriter.h"

#include <bit>
#include <cstring>

namespace bn::xml {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Written as it stands in text and attributes alike.
bool isPlain(char16_t c)
{
    return c >= 0x20 && c < 0xD800 && c != u'&' && c != u'<' && c != u'>' && c != u'"';
}

} // namespace

bool XmlWriter::fail()
{
    failed_ = true;
    return false;
}

void XmlWriter::put(char16_t c)
{
    out_.push_back(static_cast<char>(c & 0xFF));
    out_.push_back(static_cast<char>(c >> 8));
}

void XmlWriter::putRun(const char16_t* s, size_t n)
{
    const size_t at = out_.size();
    out_.resize(at + 2 * n);
    char* p = out_.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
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

void XmlWriter::putEscaped(std::u16string_view s, bool inAttribute)
{
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        // Runs of characters that need nothing go out in one piece.
        size_t plain = i;
        while (plain < n && isPlain(s[plain]))
            ++plain;
        if (plain > i) {
            putRun(s.data() + i, plain - i);
            i = plain;
            if (i == n)
                break;
        }
        const char16_t c = s[i];
        if (isHighSurrogate(c)) {
            if (i + 1 < n && isLowSurrogate(s[i + 1])) {
                put(c);
                put(s[++i]);
            }
            continue;
        }
        if (isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;
        switch (c) {
        case u'&': putAscii("&amp;"); break;
        case u'<': putAscii("&lt;"); break;
        case u'>': putAscii("&gt;"); break;
        case u'"':
            if (inAttribute)
                putAscii("&quot;");
            else
                put(c);
            break;
        case u'\r': putAscii("&#13;"); break; // a parser turns a literal CR into LF
        case u'\n':
            if (inAttribute)
                putAscii("&#10;"); // literal LF and TAB in attributes read back as blanks
            else
                put(c);
            break;
        case u'\t':
            if (inAttribute)
                putAscii("&#9;");
            else
                put(c);
            break;
        default:
            if (c >= 0x20)
                put(c);
            break; // other C0 controls have no XML 1.0 form at all
        }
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
    return true;
}

bool XmlWriter::characters(std::u16string_view text)
{
    if (open_.empty())
        return fail();
    if (text.empty())
        return true;
    closeStartTag();
    open_.back().hasText = true;
    putEscaped(text, false);
    return true;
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
    if (!started_ || ended_ || !open_.empty() || !rootDone_)
        return fail();
    ended_ = true;
    return true;
}

} // namespace bn::xml
