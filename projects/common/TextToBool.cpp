#include "common/TextToBool.h"

#include <optional>
#include <string_view>

namespace {

std::optional<bool> parse(const OLECHAR* text)
{
    if (!text)
        return std::nullopt;
    const std::u16string_view t(text);
    if (t == u"1" || t == u"true")
        return true;
    if (t == u"0" || t == u"false")
        return false;
    return std::nullopt;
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
    const std::optional<bool> b = parse(text);
    if (!b || !value)
        return false;
    *value = *b ? VARIANT_TRUE : VARIANT_FALSE;
    return true;
}
