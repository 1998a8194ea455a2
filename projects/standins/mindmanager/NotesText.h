// A topic's notes as a client or the window set them: RTF (or, seldom, plain text). RTF is 7-bit
// text, so notes whose characters all fit in a byte are held a byte a character, half what UTF-16
// takes: a client's notes of tens of megabytes take that much once, not twice. Others are held in
// UTF-16. The same text is always held the same way.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

class NotesText
{
  public:
    NotesText() = default;
    NotesText(std::u16string_view text);                        // NOLINT(google-explicit-constructor)
    NotesText(const char16_t* text) : NotesText(std::u16string_view(text)) {} // NOLINT(google-explicit-constructor)
    NotesText(const std::u16string& text) : NotesText(std::u16string_view(text)) {} // NOLINT(google-explicit-constructor)

    bool empty() const { return bytes_.empty() && wide_.empty(); }
    size_t size() const { return bytes_.empty() ? wide_.size() : bytes_.size(); }
    // Whether the text is held a byte a character (Latin-1): bytes() then gives it, else wide().
    bool narrow() const { return wide_.empty(); }
    std::string_view bytes() const { return bytes_; }
    std::u16string_view wide() const { return wide_; }
    // The text in UTF-16 (a copy).
    std::u16string utf16() const;

    friend bool operator==(const NotesText& a, const NotesText& b) = default;
    friend bool operator==(const NotesText& a, std::u16string_view b);
    friend bool operator==(const NotesText& a, const char16_t* b) { return a == std::u16string_view(b); }
    friend bool operator==(const NotesText& a, const std::u16string& b) { return a == std::u16string_view(b); }

  private:
    std::string bytes_;
    std::u16string wide_;
};

} // namespace bn::standins::mm
