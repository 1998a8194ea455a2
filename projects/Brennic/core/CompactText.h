// A long text that is read far less often than it is kept, such as a topic's rich-text note: one
// byte a character when every character is below U+0100 (rich text is mostly ASCII, as it writes
// other characters as escapes), two otherwise, behind one pointer. Null and empty stay apart.
#pragma once
#include "platform/com/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

class CompactText {
public:
    CompactText() = default;
    ~CompactText();
    CompactText(const CompactText&) = delete;
    CompactText& operator=(const CompactText&) = delete;

    bool IsNull() const { return m_block == nullptr; }
    // Replaces the text by a copy of `value`, null kept as null. E_OUTOFMEMORY when the copy
    // fails, leaving the text as it was.
    HRESULT Store(BSTR value);
    HRESULT Store(const CompactText& other);
    // A copy for an out-parameter; E_POINTER for a null pointer. A null text stays null.
    HRESULT CopyTo(BSTR* out) const;
    // Whether `value` is the same text for a setter (SameText: null and empty are equal).
    bool Same(BSTR value) const;
    // The first `count` characters (all of a shorter text; none of a null one).
    std::u16string Start(size_t count) const;

private:
    // The length in characters times two, plus one when the characters are UTF-16; the
    // characters follow: one byte each, or one UTF-16 code unit each.
    using Block = uint32_t;
    static Block* Make(std::u16string_view text);
    static Block* Copy(const Block* block);
    static size_t Length(const Block* block) { return *block >> 1; }
    static bool Wide(const Block* block) { return *block & 1; }
    static const unsigned char* Bytes(const Block* block) { return reinterpret_cast<const unsigned char*>(block + 1); }
    void Replace(Block* block);

    Block* m_block = nullptr;
};
