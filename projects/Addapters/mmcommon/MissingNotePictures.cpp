/*
 * Collects, from note RTF, the value of each "{\sn missingEntry}{\sv ...}" group as UTF-16 text.
 * RTF escapes are turned back into bytes, and the bytes are read as UTF-8.
 */
#include "Addapters/mmcommon/MissingNotePictures.h"

#include "platform/com/Bstr.h"

namespace
{

int HexValue(char16_t c)
{
    // A result of -1 marks a non-hex digit, which the caller checks before using the value.
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

std::vector<std::u16string> MissingNotePictures(std::u16string_view rtf)
{
    static constexpr std::u16string_view kMark = u"{\\sn missingEntry}{\\sv ";
    std::vector<std::u16string> entries;
    // Each search starts where the last value's reading stopped, so a value holding the mark again
    // is not read twice.
    for (size_t at = rtf.find(kMark); at != std::u16string_view::npos; at = rtf.find(kMark, at)) {
        at += kMark.size();
        // The value up to its group's end, with RTF's escapes (\\, \{, \}, \'hh) read as the bytes
        // they stand for, as UTF-8.
        std::string bytes;
        bool closed = false;
        while (at < rtf.size() && !closed) {
            const char16_t c = rtf[at++];
            if (c == u'}') {
                closed = true;
            } else if (c != u'\\') {
                bytes += bn::com::utf16ToUtf8(std::u16string_view(&c, 1));
            } else if (at < rtf.size() && (rtf[at] == u'\\' || rtf[at] == u'{' || rtf[at] == u'}')) {
                bytes += char(rtf[at++]);
            } else if (at + 2 < rtf.size() && rtf[at] == u'\'' && HexValue(rtf[at + 1]) >= 0 &&
                       HexValue(rtf[at + 2]) >= 0) {
                // For example, \'c3\'a9 adds the bytes C3 and A9, which decode as "é".
                bytes += char(HexValue(rtf[at + 1]) * 16 + HexValue(rtf[at + 2]));
                at += 3;
            } else {
                break; // a control word: no value of ours
            }
        }
        // A value cut short by a control word or by the end of the text yields nothing.
        if (!closed) continue;
        // Empty values are dropped.
        if (std::u16string entry = bn::com::utf8ToUtf16(bytes); !entry.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}
