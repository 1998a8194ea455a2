/*
 * Flattens text to one line: each CR LF pair or lone LF becomes one blank, while a lone CR stays.
 */
#include "Addapters/mmcommon/ReplaceLineBreaks.h"

std::u16string ReplaceLineBreaks(std::u16string_view text)
{
    std::u16string line;
    line.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
            line += u' ';
            ++at;
        } else {
            line += text[at] == u'\n' ? u' ' : text[at];
        }
    }
    return line;
}
