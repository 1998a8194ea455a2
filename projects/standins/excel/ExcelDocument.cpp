#include "standins/excel/ExcelDocument.h"

#include "standins/common/Arguments.h"

namespace bn::standins::excel
{

namespace
{

constexpr std::string_view kSource = "Excel";

} // namespace

HRESULT fail(HRESULT hr, const std::string& description)
{
    return standins::fail(kSource, hr, description);
}

bool toDouble(const VARIANT& value, double& out)
{
    return standins::toDouble(kSource, value, out);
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

bool isMissing(const VARIANT& value)
{
    // The shared helper takes a pointer, so the address of the reference is passed.
    return standins::isMissing(&value);
}

} // namespace bn::standins::excel
