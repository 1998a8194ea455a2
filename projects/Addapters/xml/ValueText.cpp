/*
 * Formats integers, doubles and booleans as ASCII with std::to_chars, which ignores the locale,
 * then widens each byte to a UTF-16 unit.
 */
#include "Addapters/xml/ValueText.h"

#include <charconv>
#include <string_view>

namespace
{

std::u16string widen(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

std::u16string IntToText(LONG value)
{
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return widen(std::string_view(buffer, size_t(r.ptr - buffer)));
}

std::u16string DoubleToText(double value)
{
    char buffer[40];
    // Precision 15 in general format: 0.1 gives "0.1", and 1e20 gives "1e+20".
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return widen(std::string_view(buffer, size_t(r.ptr - buffer)));
}

std::u16string BoolToText(VARIANT_BOOL value)
{
    // Any value other than VARIANT_TRUE, for example 1, gives "0".
    return value == VARIANT_TRUE ? u"1" : u"0";
}
