#include "platform/xml/XmlEscape.h"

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

void appendEscaped(std::u16string& out, std::u16string_view s, bool inAttribute)
{
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        // Runs of characters that need nothing go out in one piece.
        size_t plain = i;
        while (plain < n && isPlain(s[plain]))
            ++plain;
        if (plain > i) {
            out.append(s.data() + i, plain - i);
            i = plain;
            if (i == n)
                break;
        }
        const char16_t c = s[i];
        if (isHighSurrogate(c)) {
            if (i + 1 < n && isLowSurrogate(s[i + 1])) {
                out += c;
                out += s[++i];
            }
            continue;
        }
        if (isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            continue;
        switch (c) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"':
            if (inAttribute)
                out += u"&quot;";
            else
                out += c;
            break;
        case u'\r': out += u"&#13;"; break; // a parser turns a literal CR into LF
        case u'\n':
            if (inAttribute)
                out += u"&#10;"; // literal LF and TAB in attributes read back as blanks
            else
                out += c;
            break;
        case u'\t':
            if (inAttribute)
                out += u"&#9;";
            else
                out += c;
            break;
        default:
            if (c >= 0x20)
                out += c;
            break; // other C0 controls have no XML 1.0 form at all
        }
    }
}

std::u16string escapedText(std::u16string_view text)
{
    std::u16string out;
    appendEscaped(out, text, false);
    return out;
}

} // namespace bn::xml
