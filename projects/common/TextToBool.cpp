#include "common/TextToBool.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

template <class Char> std::optional<bool> parse(const Char* text)
{
    if (!text)
        return std::nullopt;
    const std::basic_string_view<Char> t(text);
    const auto is = [&](std::string_view word) { return std::equal(t.begin(), t.end(), word.begin(), word.end()); };
    if (is("1") || is("true"))
        return true;
    if (is("0") || is("false"))
        return false;
    return std::nullopt;
}

template <class Char> bool toVariantBool(const Char* text, VARIANT_BOOL* value)
{
    const std::optional<bool> b = parse(text);
    if (!b || !value)
        return false;
    *value = *b ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
}

} // namespace

bool TextToBool(const OLECHAR* text, int32_t* value)
{
    const std::optional<bool> b = parse(text);
    if (!b || !value)
        return false;
    *value = *b ? 1 : 0;
    return true;
}

bool TextToBool(const OLECHAR* text, VARIANT_BOOL* value)
{
    return toVariantBool(text, value);
}

bool TextToBool(const char* text, VARIANT_BOOL* value)
{
    return toVariantBool(text, value);
}
