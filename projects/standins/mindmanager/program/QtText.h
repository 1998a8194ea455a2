// The model's UTF-16 texts to Qt's and back, without a copy through UTF-8.
#pragma once
#include <QString>

#include <string>
#include <string_view>

namespace bn::standins::mm {

inline QString qtext(const std::u16string& text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

inline std::u16string utext(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// What a row, a field or a list shows of a text: laying out megabytes of one caption for a row takes
// gigabytes and minutes, and no window shows more than a few hundred characters of it anyway.
constexpr size_t kMaxShownText = 1000;

// Whether the text is longer than what is shown of it: a field showing it cannot edit it then.
inline bool cutWhenShown(std::u16string_view text) { return text.size() > kMaxShownText; }

// The text as shown: a longer one is cut (never between the halves of a character) and ends in an
// ellipsis.
inline QString shownText(std::u16string_view text)
{
    if (!cutWhenShown(text)) return QString::fromUtf16(text.data(), qsizetype(text.size()));
    size_t kept = kMaxShownText;
    if (QChar::isHighSurrogate(text[kept - 1])) --kept;
    return QString::fromUtf16(text.data(), qsizetype(kept)) + QChar(0x2026);
}

} // namespace bn::standins::mm
