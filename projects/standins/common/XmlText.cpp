/*
 * Drops the UTF-16 units XML 1.0 cannot hold, keeping tab, line feed and carriage return, then
 * converts the rest to UTF-8.
 */
#include "standins/common/XmlText.h"

#include "platform/com/Bstr.h"

namespace bn::standins
{

std::string xmlSafeUtf8(std::u16string_view text)
{
    std::u16string clean;
    clean.reserve(text.size());
    for (char16_t c : text)
        if (c >= 0x20 ? (c != 0xFFFE && c != 0xFFFF) : (c == u'\t' || c == u'\n' || c == u'\r')) clean += c;
    return com::utf16ToUtf8(clean);
}

} // namespace bn::standins
