// The model's UTF-16 texts to Qt's and back, without a copy through UTF-8.
#pragma once
#include <QString>

#include <string>

namespace bn::standins::mm {

inline QString qtext(const std::u16string& text) { return QString::fromUtf16(text.data(), qsizetype(text.size())); }

inline std::u16string utext(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

} // namespace bn::standins::mm
