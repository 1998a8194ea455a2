// UTF-16LE text that arrives in pieces (as it inflates) converted to UTF-8 as it comes, into one
// block the parser then takes over: the whole UTF-16 text is never held, and the parser makes no
// copy of its own. Pieces may split a code unit or a surrogate pair anywhere.
//
// The conversion is the parser's own: unpaired surrogates and a trailing odd byte are dropped, so
// the document parsed is the one parsing the UTF-16 text directly gives.
#pragma once
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

namespace bn::xml {

class Utf16ToUtf8 {
public:
    Utf16ToUtf8() = default;
    ~Utf16ToUtf8();
    Utf16ToUtf8(const Utf16ToUtf8&) = delete;
    Utf16ToUtf8& operator=(const Utf16ToUtf8&) = delete;

    // Converts the next `size` bytes of the text; false when the memory for it cannot be had.
    bool append(const char* bytes, size_t size);
    // The text converted so far (no NUL after it).
    const char* data() const { return block_; }
    size_t size() const { return size_; }
    // Parses the text converted so far as a UTF-8 document; the document takes the block over.
    pugi::xml_parse_result parse(pugi::xml_document& doc, unsigned options);

private:
    bool reserve(size_t more);
    void put(uint32_t code);

    char* block_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    int oddByte_ = -1;    // the first byte of a unit split between pieces
    char16_t lead_ = 0;   // a lead surrogate waiting for its trail
};

} // namespace bn::xml
