#include "common/RtfBinaryAsHex.h"

#include <vector>

namespace
{

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A byte XML 1.0 cannot hold, not even as a character reference.
bool XmlCannotHold(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

struct Group {
    bool hexData = false;   // \bin data here reads the same as hex (a picture, an object, an ignorable part)
    bool open = true;      // no control word read yet: the next one names the destination
    bool ignorable = false; // the group began with \*
};

void AppendHex(std::u16string& out, std::u16string_view bytes)
{
    static constexpr char16_t digits[] = u"0123456789abcdef";
    out += u' '; // so the hex cannot run into a number before it
    for (char16_t c : bytes) {
        out += digits[(c >> 4) & 0xF];
        out += digits[c & 0xF];
    }
    out += u' ';
}

} // namespace

bool RtfBinaryAsHex(std::u16string_view rtf, std::u16string& out)
{
    if (rtf.substr(0, 5) != u"{\\rtf") return false;
    std::vector<Group> groups{Group{}};
    std::u16string result;
    size_t copied = 0; // rtf[0, copied) is in result
    bool changed = false;
    size_t i = 0;
    while (i < rtf.size()) {
        const char16_t c = rtf[i];
        if (c == u'{') {
            groups.push_back(Group{groups.back().hexData});
            ++i;
            continue;
        }
        if (c == u'}') {
            if (groups.size() > 1) groups.pop_back();
            ++i;
            continue;
        }
        if (c != u'\\' || i + 1 >= rtf.size()) {
            ++i;
            continue;
        }
        if (!IsLetter(rtf[i + 1])) {
            if (rtf[i + 1] == u'*') groups.back().ignorable = true;
            i += 2;
            continue;
        }
        const size_t start = i;
        size_t end = i + 1;
        while (end < rtf.size() && IsLetter(rtf[end]))
            ++end;
        const std::u16string_view word = rtf.substr(i + 1, end - i - 1);
        size_t digits = end;
        const bool negative = digits < rtf.size() && rtf[digits] == u'-';
        if (negative) ++digits;
        uint64_t count = 0;
        while (digits < rtf.size() && IsDigit(rtf[digits]) && digits - end < 10)
            count = count * 10 + (rtf[digits++] - u'0');
        i = digits;
        if (i < rtf.size() && rtf[i] == u' ') ++i;
        Group& group = groups.back();
        if (group.open) {
            group.open = false;
            if (group.ignorable || word == u"pict" || word == u"objdata") group.hexData = true;
        }
        if (word != u"bin" || negative || count > rtf.size() - i) continue;
        const std::u16string_view data = rtf.substr(i, count);
        i += count;
        bool needed = false;
        for (char16_t b : data)
            needed = needed || XmlCannotHold(b);
        if (!needed) continue;
        result.append(rtf.substr(copied, start - copied));
        if (group.hexData) AppendHex(result, data);
        copied = i;
        changed = true;
    }
    if (!changed) return false;
    result.append(rtf.substr(copied));
    out = std::move(result);
    return true;
}
