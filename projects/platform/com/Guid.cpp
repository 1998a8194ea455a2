#include "platform/com/Guid.h"

#include <array>
#include <cstring>
#include <mutex>
#include <random>

namespace
{

constexpr char kHex[] = "0123456789ABCDEF";
constexpr size_t kGuidChars = 38;

// Character positions of the 32 hex digits in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", in the order
// Data1 (8), Data2 (4), Data3 (4), Data4[0..1] (4), Data4[2..7] (12).
constexpr int kDigitPos[32] = {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 15, 16, 17, 18,
                               20, 21, 22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

void toNibbles(const GUID& g, uint8_t (&n)[32])
{
    for (int i = 0; i < 8; ++i)
        n[i] = (g.Data1 >> (28 - 4 * i)) & 0xF;
    for (int i = 0; i < 4; ++i)
        n[8 + i] = (g.Data2 >> (12 - 4 * i)) & 0xF;
    for (int i = 0; i < 4; ++i)
        n[12 + i] = (g.Data3 >> (12 - 4 * i)) & 0xF;
    for (int i = 0; i < 8; ++i) {
        n[16 + 2 * i] = g.Data4[i] >> 4;
        n[17 + 2 * i] = g.Data4[i] & 0xF;
    }
}

template <class Char> void format(const GUID& g, Char* out)
{
    uint8_t n[32];
    toNibbles(g, n);
    out[0] = '{';
    out[9] = out[14] = out[19] = out[24] = '-';
    out[37] = '}';
    for (int i = 0; i < 32; ++i)
        out[kDigitPos[i]] = static_cast<Char>(kHex[n[i]]);
}

// The value of each ASCII hex digit, 0xFF for every other character. A table rather than comparisons:
// GUID digits are random, so branches on digit or letter would be mispredicted at every other one.
constexpr auto kHexValue = [] {
    std::array<uint8_t, 128> v{};
    v.fill(0xFF);
    for (int i = 0; i < 10; ++i) v[size_t('0' + i)] = uint8_t(i);
    for (int i = 0; i < 6; ++i) v[size_t('a' + i)] = v[size_t('A' + i)] = uint8_t(10 + i);
    return v;
}();

template <class Char> std::optional<GUID> parse(std::basic_string_view<Char> t)
{
    if (t.size() != kGuidChars || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' ||
        t[24] != '-')
        return std::nullopt;
    uint8_t n[32];
    uint8_t bad = 0; // any non-digit sets the high bit; checked once after the loop
    for (int i = 0; i < 32; ++i) {
        const auto c = static_cast<char32_t>(t[kDigitPos[i]]);
        n[i] = c < 128 ? kHexValue[c] : 0xFF;
        bad |= n[i];
    }
    if (bad & 0x80) return std::nullopt;
    GUID g{};
    for (int i = 0; i < 8; ++i)
        g.Data1 = (g.Data1 << 4) | n[i];
    for (int i = 0; i < 4; ++i)
        g.Data2 = static_cast<uint16_t>((g.Data2 << 4) | n[8 + i]);
    for (int i = 0; i < 4; ++i)
        g.Data3 = static_cast<uint16_t>((g.Data3 << 4) | n[12 + i]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<uint8_t>((n[16 + 2 * i] << 4) | n[17 + 2 * i]);
    return g;
}

std::u16string_view terminated(LPCOLESTR text)
{
    // Bounded scan: a text longer than a GUID is rejected without reading past its 39th character.
    size_t len = 0;
    while (len <= kGuidChars && text[len] != 0)
        ++len;
    return std::u16string_view(text, len);
}

// A null text means "none" (GUID_NULL), as automation treats it; text that is no GUID gives `bad`.
HRESULT guidFromString(LPCOLESTR text, GUID* out, HRESULT bad)
{
    if (!out) return E_POINTER;
    if (!text) {
        *out = GUID_NULL;
        return S_OK;
    }
    const auto g = parse(terminated(text));
    if (!g) return bad;
    *out = *g;
    return S_OK;
}

} // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR out, int cchMax)
{
    if (!out || cchMax < static_cast<int>(kGuidChars) + 1) return 0;
    format(guid, out);
    out[kGuidChars] = 0;
    return static_cast<int>(kGuidChars) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out)
{
    return guidFromString(text, out, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, IID* out)
{
    return guidFromString(text, out, E_INVALIDARG);
}

HRESULT CoCreateGuid(GUID* out)
{
    if (!out) return E_POINTER;
    // std::random_device reads the kernel's generator; one shared device under a lock keeps
    // the file descriptor count at one.
    static std::mutex m;
    uint8_t b[16];
    try {
        std::lock_guard lock(m);
        static std::random_device device;
        for (int i = 0; i < 16; i += 4) {
            const uint32_t r = device();
            std::memcpy(b + i, &r, 4);
        }
    } catch (...) {
        return E_FAIL; // no entropy source: never hand out a predictable id
    }
    GUID g{};
    g.Data1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    g.Data2 = static_cast<uint16_t>((b[4] << 8) | b[5]);
    g.Data3 = static_cast<uint16_t>((((b[6] << 8) | b[7]) & 0x0FFF) | 0x4000); // version 4
    std::memcpy(g.Data4, b + 8, 8);
    g.Data4[0] = static_cast<uint8_t>((g.Data4[0] & 0x3F) | 0x80); // RFC 4122 variant
    *out = g;
    return S_OK;
}

namespace bn::com
{

std::u16string guidToString(const GUID& guid)
{
    std::u16string s(kGuidChars, u'\0');
    format(guid, s.data());
    return s;
}

std::string guidToUtf8(const GUID& guid)
{
    std::string s(kGuidChars, '\0');
    format(guid, s.data());
    return s;
}

std::optional<GUID> guidFromString(std::u16string_view text)
{
    return parse(text);
}
std::optional<GUID> guidFromUtf8(std::string_view text)
{
    return parse(text);
}

} // namespace bn::com
