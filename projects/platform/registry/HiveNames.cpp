#include "platform/registry/HiveNames.h"

#include "platform/com/Utf8Char.h"

#include <algorithm>
#include <vector>

namespace bn::reg {

namespace {

constexpr char16_t kByteBase = 0xDC00; // U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isByte(char16_t c) { return c >= kByteBase + 0x80 && c <= kByteBase + 0xFF; }

} // namespace

std::string nameToText(std::u16string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (isHigh(c) && i + 1 < name.size() && isLow(name[i + 1])) {
            com::appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(name[++i]) - 0xDC00));
        } else if (isByte(c)) {
            out += static_cast<char>(c - kByteBase);
        } else {
            com::appendUtf8(out, c); // a lone surrogate in the three bytes of its code unit
        }
    }
    return out;
}

std::u16string nameFromText(std::string_view text)
{
    // What each piece of the text reads as; a lone high surrogate keeps its bytes, as it reads so
    // only where no low one follows (it would pair with it and write back as one character).
    struct Unit {
        char16_t c;
        unsigned char bytes[3];
        bool loneHigh;
    };
    std::vector<Unit> units;
    units.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        char32_t cp = 0;
        size_t end = 0;
        const size_t length = com::utf8CharAt(text, i, cp, end);
        // A surrogate's three bytes read as it, unless they are those U+DC80 to U+DCFF stand for
        // (its bytes are written one by one): then they are three bytes.
        const bool surrogate = length == 3 && cp >= 0xD800 && cp <= 0xDFFF;
        if (length == 0 || (surrogate && isByte(char16_t(cp)))) {
            units.push_back({char16_t(kByteBase + s[i]), {}, false});
            ++i;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back({char16_t(0xD800 + (cp >> 10)), {}, false});
            units.push_back({char16_t(0xDC00 + (cp & 0x3FF)), {}, false});
            i += length;
        } else {
            Unit unit{char16_t(cp), {}, surrogate && isHigh(char16_t(cp))};
            if (unit.loneHigh) std::copy(s + i, s + i + 3, unit.bytes);
            units.push_back(unit);
            i += length;
        }
    }
    // From the end, so that a lone high surrogate knows what follows it as it will be read.
    std::u16string name;
    name.reserve(units.size());
    bool lowFollows = false;
    for (auto u = units.rbegin(); u != units.rend(); ++u) {
        if (u->loneHigh && lowFollows) {
            for (int k = 2; k >= 0; --k) name += char16_t(kByteBase + u->bytes[k]);
            lowFollows = true;
        } else {
            name += u->c;
            lowFollows = isLow(u->c);
        }
    }
    return {name.rbegin(), name.rend()};
}

} // namespace bn::reg
