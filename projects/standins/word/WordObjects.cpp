#include "standins/word/WordObjects.h"

#include "standins/common/Arguments.h"

namespace bn::standins::word
{

namespace
{

// The source name that fail, toLong, toBool and toText pass on.
constexpr std::string_view kSource = "Word";

} // namespace

HRESULT fail(HRESULT hr, const std::string& description)
{
    return standins::fail(kSource, hr, description);
}

bool isMissing(const VARIANT* value)
{
    return standins::isMissing(value);
}

bool toLong(const VARIANT& value, LONG& out)
{
    return standins::toLong(kSource, value, out);
}

bool toBool(const VARIANT& value, bool& out)
{
    return standins::toBool(kSource, value, out);
}

bool toText(const VARIANT& value, std::u16string& out)
{
    return standins::toText(kSource, value, out);
}

} // namespace bn::standins::word
