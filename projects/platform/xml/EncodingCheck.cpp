#include "platform/xml/EncodingCheck.h"

#include <cstdint>

namespace bn::xml
{

namespace
{

constexpr bool isSurrogate(uint32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

std::optional<size_t> firstInvalidUtf8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, cp = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, cp = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, cp = lead & 0x07;
        else
            return i;
        if (n - i <= extra) return i;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF.
        static constexpr uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || isSurrogate(cp) || cp > 0x10FFFF) return i;
        i += extra + 1;
    }
    return std::nullopt;
}

std::optional<size_t> firstInvalidUtf16(const unsigned char* s, size_t n, bool bigEndian)
{
    const auto unit = [&](size_t at) {
        return bigEndian ? uint32_t(s[at] << 8 | s[at + 1]) : uint32_t(s[at] | s[at + 1] << 8);
    };
    size_t i = 0;
    for (; i + 1 < n; i += 2) {
        const uint32_t u = unit(i);
        if (u >= 0xDC00 && u <= 0xDFFF) return i; // a low half with no high half before it
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= n) return i;
            const uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return i;
            i += 2;
        }
    }
    if (i < n) return i; // half a unit at the end
    return std::nullopt;
}

std::optional<size_t> firstInvalidUtf32(const unsigned char* s, size_t n, bool bigEndian)
{
    size_t i = 0;
    for (; i + 3 < n; i += 4) {
        const uint32_t cp = bigEndian
                                ? uint32_t(s[i]) << 24 | uint32_t(s[i + 1]) << 16 | uint32_t(s[i + 2]) << 8 | s[i + 3]
                                : uint32_t(s[i + 3]) << 24 | uint32_t(s[i + 2]) << 16 | uint32_t(s[i + 1]) << 8 | s[i];
        if (isSurrogate(cp) || cp > 0x10FFFF) return i;
    }
    if (i < n) return i;
    return std::nullopt;
}

} // namespace

std::optional<size_t> firstInvalidByte(const void* data, size_t size, pugi::xml_encoding encoding)
{
    const auto* s = static_cast<const unsigned char*>(data);
    switch (encoding) {
    case pugi::encoding_utf8:
        return firstInvalidUtf8(s, size);
    case pugi::encoding_utf16_le:
        return firstInvalidUtf16(s, size, false);
    case pugi::encoding_utf16_be:
        return firstInvalidUtf16(s, size, true);
    case pugi::encoding_utf32_le:
        return firstInvalidUtf32(s, size, false);
    case pugi::encoding_utf32_be:
        return firstInvalidUtf32(s, size, true);
    default:
        return std::nullopt; // Latin-1: every byte is a character
    }
}

} // namespace bn::xml
