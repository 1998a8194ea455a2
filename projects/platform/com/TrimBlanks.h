// Text without the blanks and tabs around it: numbers and dates are read from text so trimmed.
#pragma once
#include <string_view>

namespace bn::com
{

template <class Char> std::basic_string_view<Char> trimBlanks(std::basic_string_view<Char> text)
{
    const auto blank = [](Char c) { return c == Char(' ') || c == Char('\t'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace bn::com
