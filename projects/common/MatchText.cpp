#include "common/MatchText.h"

#include <algorithm>
#include <string>

namespace {

char16_t Lower(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    // Latin-1, Greek and Cyrillic capitals, the letters notes are written in most.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB)) return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    return c;
}

bool Boundary(char16_t c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u',' || c == u'.' || c == u';';
}

} // namespace

size_t FindMatch(std::u16string_view text, std::u16string_view pattern, bool matchCase)
{
    if (matchCase) return text.find(pattern);
    std::u16string t(text), p(pattern);
    std::transform(t.begin(), t.end(), t.begin(), Lower);
    std::transform(p.begin(), p.end(), p.begin(), Lower);
    return t.find(p);
}

bool MatchText(std::u16string_view text, std::u16string_view pattern, bool matchCase, bool wholeWord)
{
    const size_t at = FindMatch(text, pattern, matchCase);
    if (at == std::u16string_view::npos) return false;
    if (!wholeWord) return true;
    const size_t end = at + pattern.size();
    return (at == 0 || Boundary(text[at - 1])) && (end >= text.size() || Boundary(text[end]));
}
