#include "common/SaidList.h"

std::u16string SaidCount(size_t n, std::u16string_view one, std::u16string_view many)
{
    std::u16string text;
    for (const char c : std::to_string(n))
        text.push_back(char16_t(c));
    text += u" ";
    text += n == 1 ? one : many;
    return text;
}

std::u16string SaidList(const std::vector<std::u16string>& items)
{
    std::u16string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? u" and " : u", ";
        text += items[i];
    }
    return text;
}
