#include "common/MmOid.h"

#include "platform/com/Guid.h"

#include <cstdint>
#include <cstring>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::u16string GuidFromOid(std::string_view oid)
{
    // 16 bytes are 22 characters, padded to 24 with "==" (the padding may be left out).
    char compact[24];
    size_t length = 0;
    for (char c : oid) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (length == sizeof compact) return {};
        compact[length++] = c;
    }
    if (length == 24) {
        if (compact[22] != '=' || compact[23] != '=') return {};
        length = 22;
    }
    if (length != 22) return {};
    uint8_t bytes[16] = {};
    uint32_t bits = 0;
    int held = 0;
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        const int sextet = SextetOf(compact[i]);
        if (sextet < 0) return {};
        bits = (bits << 6) | uint32_t(sextet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes[out++] = uint8_t(bits >> held);
        }
    }
    // 22 characters carry 132 bits: the 4 left over are not part of the id.
    GUID guid{};
    static_assert(sizeof guid == sizeof bytes);
    std::memcpy(&guid, bytes, sizeof guid);
    return bn::com::guidToString(guid);
}

std::string OidFromGuid(std::u16string_view text)
{
    const auto guid = bn::com::guidFromString(text);
    if (!guid) return {};
    uint8_t bytes[16];
    std::memcpy(bytes, &*guid, sizeof bytes);
    std::string oid;
    for (size_t i = 0; i < sizeof bytes; i += 3) {
        const size_t n = sizeof bytes - i < 3 ? sizeof bytes - i : 3;
        uint32_t chunk = uint32_t(bytes[i]) << 16;
        if (n > 1) chunk |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2) chunk |= bytes[i + 2];
        oid += kAlphabet[(chunk >> 18) & 63];
        oid += kAlphabet[(chunk >> 12) & 63];
        oid += n > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        oid += n > 2 ? kAlphabet[chunk & 63] : '=';
    }
    return oid;
}
