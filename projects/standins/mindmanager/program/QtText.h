// The model's UTF-16 texts to Qt's and back, without a copy through UTF-8.
#pragma once
#include "common/ShownText.h"

#include <QString>

#include <string>
#include <string_view>

namespace bn::standins::mm {

inline QString qtext(std::u16string_view text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

inline std::u16string utext(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// Whether the text is longer than what a row, a field or a list shows of it (common/ShownText.h): a
// field showing it cannot edit it then.
inline bool cutWhenShown(std::u16string_view text) { return CutWhenShown(text); }

// The text as shown: a longer one is cut and ends in an ellipsis.
inline QString shownText(std::u16string_view text)
{
    const std::u16string_view shown = ShownPart(text);
    const QString part = QString::fromUtf16(shown.data(), qsizetype(shown.size()));
    return shown.size() == text.size() ? part : part + QChar(0x2026);
}

} // namespace bn::standins::mm
