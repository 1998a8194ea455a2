/*
 * Converts UTF-16 to UTF-8 only after checking that every surrogate is paired; a lone 0xD800 at
 * the end or before 'a' is rejected. out is cleared first, so it stays empty on any failure.
 */
#include "Addapters/xml/ZipNarrow.h"

#include "platform/com/Bstr.h"

#include <string_view>

bool ZipNarrow(const char16_t* text, size_t maxBytes, std::string& out)
{
    out.clear();
    if (!text)
        return true;
    const std::u16string_view v(text);
    for (size_t i = 0; i < v.size(); ++i) {
        const char16_t c = v[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < v.size() && v[i + 1] >= 0xDC00 && v[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return false;
    }
    std::string narrow = bn::com::utf16ToUtf8(v);
    if (narrow.size() > maxBytes)
        return false;
    out = std::move(narrow);
    return true;
}
