#include "export/word/SevenBitRtf.h"

#include <cstdio>

namespace
{

void AppendHexByte(std::string& out, unsigned value)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\'%02x", value & 0xFF);
    out += buffer;
}

// One UTF-16 unit as RTF's signed 16-bit \u value, in a group of its own so that the one
// fallback character it carries is right whatever \uc the text around it set.
void AppendUnicode(std::string& out, char16_t c)
{
    out += "{\\uc1\\u" + std::to_string(int16_t(c)) + "?}";
}

bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::string WrapPlainText(std::u16string_view text)
{
    std::string out = "{\\rtf1\\ansi\\deff0 ";
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (c == u'\r' || c == u'\n')
            out += "\\par ";
        else if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\', out += char(c);
        else if (c < 0x80)
            out += char(c);
        else
            AppendUnicode(out, c);
    }
    return out + "}";
}

} // namespace

std::string SevenBitRtf(std::u16string_view text)
{
    if (text.substr(0, 5) != u"{\\rtf") return WrapPlainText(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u'\\' && i + 1 < text.size() && IsLetter(text[i + 1])) {
            // A control word: copied, and for \binN its N bytes of data after it as they are.
            size_t end = i + 1;
            while (end < text.size() && IsLetter(text[end]))
                ++end;
            const std::u16string_view word = text.substr(i + 1, end - i - 1);
            size_t digits = end;
            if (digits < text.size() && text[digits] == u'-') ++digits;
            while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9' && digits - end < 10)
                ++digits;
            uint64_t count = 0;
            for (size_t k = end; k < digits; ++k)
                if (text[k] != u'-') count = count * 10 + (text[k] - u'0');
            for (size_t k = i; k < digits; ++k)
                out += char(text[k]);
            i = digits;
            if (i < text.size() && text[i] == u' ') out += ' ', ++i;
            if (word == u"bin" && (end >= text.size() || text[end] != u'-')) {
                for (uint64_t k = 0; k < count && i < text.size(); ++k, ++i)
                    out += char(text[i] & 0xFF);
            }
            continue;
        }
        if (c == u'\\' && i + 1 < text.size() && text[i + 1] < 0x80) {
            // A control symbol (\\, \{, \', ...): both characters as they are.
            out += '\\';
            out += char(text[i + 1]);
            i += 2;
            continue;
        }
        if (c < 0x80)
            out += char(c);
        else if (c <= 0xFF)
            AppendHexByte(out, c);
        else
            AppendUnicode(out, c);
        ++i;
    }
    return out;
}
