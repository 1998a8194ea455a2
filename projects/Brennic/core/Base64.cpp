#include "Brennic/core/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<BYTE, 256> makeDecodeTable()
{
    std::array<BYTE, 256> table{};
    for (BYTE i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<BYTE, 256> kDecode = makeDecodeTable();

} // namespace

void EncodeBase64(const BYTE* bytes, size_t length, std::u16string& text)
{
    text.reserve(text.size() + (length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        text += char16_t(kAlphabet[group >> 18]);
        text += char16_t(kAlphabet[(group >> 12) & 63]);
        text += char16_t(kAlphabet[(group >> 6) & 63]);
        text += char16_t(kAlphabet[group & 63]);
    }
    if (length - i == 1) {
        const uint32_t group = uint32_t(bytes[i]) << 16;
        text += char16_t(kAlphabet[group >> 18]);
        text += char16_t(kAlphabet[(group >> 12) & 63]);
        text += u"==";
    } else if (length - i == 2) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        text += char16_t(kAlphabet[group >> 18]);
        text += char16_t(kAlphabet[(group >> 12) & 63]);
        text += char16_t(kAlphabet[(group >> 6) & 63]);
        text += u'=';
    }
}

void DecodeBase64(std::u16string_view text, BYTE* buffer, size_t& count)
{
    count = 0;
    const size_t groups = text.size() / 4;
    for (size_t g = 0; g < groups; ++g) {
        const char16_t* c = text.data() + g * 4;
        // Only the low 8 bits of a character select its value, as the table has 256 entries.
        const BYTE v0 = kDecode[c[0] & 0xFF], v1 = kDecode[c[1] & 0xFF];
        const BYTE v2 = kDecode[c[2] & 0xFF], v3 = kDecode[c[3] & 0xFF];
        buffer[count++] = BYTE(v0 << 2 | (v1 >> 4 & 0x03));
        if (c[2] == u'=') return;
        buffer[count++] = BYTE(v1 << 4 | v2 >> 2);
        if (c[3] == u'=') return;
        buffer[count++] = BYTE(v2 << 6 | v3);
    }
}
