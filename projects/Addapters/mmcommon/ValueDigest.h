// Digests of a task's values, taken as they are read: a long text is not copied for one.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/Types.h"
#include "Addapters/mmcommon/AttributePairs.h"
#include "Addapters/mmcommon/TopicLock.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// A text known by its length and hash only.
struct TextDigest {
    size_t length = 0;
    size_t hash = 0;
    bool empty() const { return length == 0; }
};

// A running hash of texts and plain values (FNV-1a over their bytes).
class ValueDigest {
public:
    void Text(std::u16string_view t)
    {
        Bytes(uint64_t(t.size()));
        Units(t);
    }
    // The characters alone, for a text taken piece by piece after its length.
    void Units(std::u16string_view t)
    {
        for (const char16_t c : t)
            Byte(uint8_t(c & 0xFF)), Byte(uint8_t(c >> 8));
    }
    template <class B>
        requires std::same_as<B, bn::com::CComBSTR>
    void Text(const B& t)
    {
        Text(t.view());
    }
    void Text(const TextDigest& t) { Bytes(t.length), Bytes(t.hash); }
    template <class T> void Bytes(const T& value)
    {
        uint8_t bytes[sizeof value] = {};
        std::memcpy(bytes, &value, sizeof value);
        for (const uint8_t b : bytes)
            Byte(b);
    }
    size_t Value() const { return size_t(m_hash); }

private:
    void Byte(uint8_t b) { m_hash = (m_hash ^ b) * 1099511628211ull; }
    uint64_t m_hash = 14695981039346656037ull;
};

inline void SetText(TextDigest& to, std::u16string_view value)
{
    ValueDigest d;
    d.Text(value);
    to = {value.size(), d.Value()};
}
inline void SetText(TextDigest& to, const std::u16string& value)
{
    SetText(to, std::u16string_view(value));
}
inline void SetText(TextDigest& to, const bn::com::CComBSTR& value)
{
    SetText(to, value.view());
}

// The digest of the UTF-16 text `utf8` reads as, converted a piece at a time rather than whole.
inline TextDigest Utf8TextDigest(std::string_view utf8)
{
    constexpr size_t kPiece = size_t(1) << 16;
    const auto eachPiece = [utf8](auto&& take) {
        for (size_t at = 0; at < utf8.size();) {
            size_t end = std::min(utf8.size(), at + kPiece);
            // A piece ends before the first byte of a character, not inside one.
            while (end < utf8.size() && end > at + 1 && (uint8_t(utf8[end]) & 0xC0) == 0x80)
                --end;
            take(bn::com::utf8ToUtf16(utf8.substr(at, end - at)));
            at = end;
        }
    };
    size_t length = 0;
    eachPiece([&](const std::u16string& piece) { length += piece.size(); });
    ValueDigest d;
    d.Bytes(uint64_t(length));
    eachPiece([&](const std::u16string& piece) { d.Units(piece); });
    return {length, d.Value()};
}

// The task fields of the adapters' property records (LoadTaskFields), each text as its digest.
struct TaskFieldsDigest {
    TextDigest name, resources, categories, notes, vectorData, tabletData, noteInk;
    TextDigest hyperlink, hyperlinkName, hyperlinkArgs, fontName;
    LONG fontHeight = 0, backColor = 0xFFFFFF, foreColor = 0, penWidth = 2;
    BYTE alpha = 255;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strikeOut = VARIANT_FALSE;
    VARIANT_BOOL hasHyperlink = VARIANT_FALSE, isTablet = VARIANT_FALSE;
    LONG priority = 0;
    DATE start = 0, end = 0;
    double duration = 0;
    LONG durationUnit = 1;
    LONG percentComplete = -1;
    AttributePairs attributes;
    TopicLock lock;
};
