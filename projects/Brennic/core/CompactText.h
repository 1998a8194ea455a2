// A long text that is read far less often than it is kept, such as a topic's rich-text note: one
// byte a character when every character is below U+0100 (rich text is mostly ASCII, as it writes
// other characters as escapes), two otherwise, behind one pointer. Null and empty stay apart. A
// text stored from another shares its characters (a stored text never changes, only is replaced).
#pragma once
#include "platform/com/Types.h"

#include <QByteArray>
#include <QString>

#include <atomic>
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
    // Null or without characters.
    bool IsEmpty() const { return !m_block || Length(m_block) == 0; }
    // Replaces the text by a copy of `value`, null kept as null. E_OUTOFMEMORY when the copy
    // fails, leaving the text as it was.
    HRESULT Store(BSTR value);
    HRESULT Store(const CompactText& other);
    // A copy for an out-parameter; E_POINTER for a null pointer. A null text stays null.
    HRESULT CopyTo(BSTR* out) const;
    // Whether `value` is the same text for a setter (SameText: null and empty are equal).
    bool Same(std::u16string_view value) const;
    // The text for the window (null and empty alike).
    QString ToQString() const;
    // The characters one byte each, when none is above U+00FF: what a reader of bytes takes without
    // the text being widened first. A null array for a null text or one of wider characters.
    QByteArray ToLatin1() const;
    // The first `count` characters (all of a shorter text; none of a null one).
    std::u16string Start(size_t count) const;

private:
    // How many texts hold the block; the length in characters times two, plus one when the
    // characters are UTF-16. The characters follow: one byte each, or one UTF-16 code unit each.
    struct Block {
        std::atomic<uint32_t> owners;
        uint32_t size;
    };
    static Block s_empty;
    static Block* Make(std::u16string_view text);
    static Block* Share(Block* block);
    static size_t Length(const Block* block) { return block->size >> 1; }
    static bool Wide(const Block* block) { return block->size & 1; }
    static const unsigned char* Bytes(const Block* block) { return reinterpret_cast<const unsigned char*>(block + 1); }
    void Replace(Block* block);

    Block* m_block = nullptr;
};
