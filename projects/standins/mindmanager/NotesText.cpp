#include "standins/mindmanager/NotesText.h"

#include <algorithm>

namespace bn::standins::mm
{

NotesText::NotesText(std::u16string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; }))
        bytes_.assign(text.begin(), text.end()); // each character its byte
    else
        wide_ = text;
}

std::u16string NotesText::utf16() const
{
    if (!narrow()) return wide_;
    std::u16string text(bytes_.size(), u'\0');
    std::transform(bytes_.begin(), bytes_.end(), text.begin(), [](char c) { return char16_t(static_cast<unsigned char>(c)); });
    return text;
}

bool operator==(const NotesText& a, std::u16string_view b)
{
    // As views: a string and a view would also match this very operator (a string makes a NotesText).
    if (!a.narrow()) return std::u16string_view(a.wide_) == b;
    return a.bytes_.size() == b.size() && std::equal(a.bytes_.begin(), a.bytes_.end(), b.begin(), [](char c, char16_t d) {
               return char16_t(static_cast<unsigned char>(c)) == d;
           });
}

} // namespace bn::standins::mm
