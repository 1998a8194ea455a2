// How much of a text a row, a strip or a label shows: laying out megabytes of one caption takes
// gigabytes and minutes, and no window shows more than a few hundred characters of a line anyway.
// The text itself stays whole; only what is shown of it is cut.
#pragma once
#include <cstddef>
#include <string_view>

inline constexpr size_t kMaxShownText = 1000;

// Whether the text is longer than what is shown of it.
inline bool CutWhenShown(std::u16string_view text)
{
    return text.size() > kMaxShownText;
}

// The part of the text that is shown: all of a short text, else its first kMaxShownText characters,
// never cut between the halves of a character. A caller marks the cut (an ellipsis after it).
inline std::u16string_view ShownPart(std::u16string_view text)
{
    if (!CutWhenShown(text)) return text;
    size_t kept = kMaxShownText;
    if (text[kept - 1] >= 0xD800 && text[kept - 1] <= 0xDBFF) --kept;
    return text.substr(0, kept);
}
