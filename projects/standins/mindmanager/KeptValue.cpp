#include "standins/mindmanager/KeptValue.h"

#include "platform/com/Bstr.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <algorithm>

namespace bn::standins::mm
{

namespace
{

// Starts with a NUL, which no text read from XML holds, and is far shorter than a value digested.
std::string digestText(size_t size, const QByteArray& hash)
{
    return '\0' + std::to_string(size) + ':' + hash.toStdString();
}

} // namespace

std::string KeptValue::hash(std::string_view bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256)
        .toStdString();
}

std::string KeptValue::digest(std::string_view value)
{
    return digestText(value.size(), QCryptographicHash::hash(QByteArrayView(value.data(), qsizetype(value.size())),
                                                             QCryptographicHash::Sha256));
}

std::optional<std::string> KeptValue::of(std::optional<std::string> value)
{
    if (value && value->size() >= kDigestFrom) return digest(*value);
    return value;
}

Rendered KeptValue::of(Rendered values)
{
    for (std::optional<std::string>& value : values)
        value = of(std::move(value));
    return values;
}

std::string KeptValue::of(std::u16string_view text)
{
    // Fewer units may still take more bytes: such a text is rendered whole, and digested if it does.
    if (text.size() < kDigestFrom) return *of(std::optional<std::string>(com::utf16ToUtf8(text)));
    // A long one is rendered a piece at a time, never parting the halves of a surrogate pair, so
    // that it is never rendered whole.
    constexpr size_t kPiece = 16u << 10;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    size_t size = 0;
    while (!text.empty()) {
        size_t n = std::min(text.size(), kPiece);
        if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        const std::string piece = com::utf16ToUtf8(text.substr(0, n));
        hash.addData(QByteArrayView(piece.data(), qsizetype(piece.size())));
        size += piece.size();
        text.remove_prefix(n);
    }
    return digestText(size, hash.result());
}

bool KeptValue::same(const std::optional<std::string>& now, const std::optional<std::string>& kept)
{
    if (!now || !kept) return !now && !kept;
    return now->size() >= kDigestFrom ? *kept == digest(*now) : *now == *kept;
}

bool KeptValue::same(const Rendered& now, const Rendered& kept)
{
    if (now.size() != kept.size()) return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (!same(now[i], kept[i])) return false;
    return true;
}

} // namespace bn::standins::mm
