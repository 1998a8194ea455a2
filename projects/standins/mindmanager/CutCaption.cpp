/*
 * Cuts a long PlainText value out of an ap:Text element's text, keeping only its offset, the
 * caption's UTF-16 length and a digest of the caption; restore puts a value back at that offset.
 * from() first checks that escaping the caption reproduces the file's bytes. holds() compares
 * length, then digest, to tell whether a topic's caption is still the one that was cut.
 */
#include "standins/mindmanager/CutCaption.h"

#include "platform/com/Bstr.h"
#include "standins/mindmanager/ElementText.h"
#include "standins/mindmanager/KeptValue.h"
#include "standins/mindmanager/MapValues.h"

#include <algorithm>

namespace bn::standins::mm
{

namespace
{

std::string digestOf(std::u16string_view text)
{
    // The digest is taken over the caption's raw UTF-16 bytes, two per unit.
    return KeptValue::hash(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)));
}

// Whether the writer, escaping `text`, writes `raw`: compared a piece at a time, never parting the
// halves of a surrogate pair, so that no escaped copy of a long text is made whole.
bool escapesTo(std::u16string_view text, std::string_view raw)
{
    // Escaping 16 Ki units at a time bounds the size of each escaped piece.
    constexpr size_t kPiece = 16u << 10;
    std::string piece;
    while (!text.empty()) {
        size_t n = std::min(text.size(), kPiece);
        // A piece must not end on a high surrogate: if unit 16383 is one, n drops to 16383 and the
        // whole pair starts the next piece.
        if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        piece.clear();
        appendEscapedUtf8(piece, com::utf16ToUtf8(text.substr(0, n)));
        if (!raw.starts_with(piece)) return false;
        raw.remove_prefix(piece.size());
        text.remove_prefix(n);
    }
    return raw.empty();
}

} // namespace

std::optional<CutCaption::Cut> CutCaption::from(std::string_view element, std::u16string_view caption)
{
    for (const AttributePlace& a : attributes(element)) {
        if (a.name != "PlainText") continue;
        const std::string_view raw = element.substr(a.valueBegin, a.valueEnd - a.valueBegin);
        // Only the first PlainText attribute is considered, since both branches return. A value
        // under kCutFrom bytes stays in its element.
        if (raw.size() < kCutFrom || !escapesTo(caption, raw)) return std::nullopt;
        auto cut = std::make_shared<CutCaption>();
        cut->at_ = a.valueBegin;
        cut->length_ = caption.size();
        cut->digest_ = digestOf(caption);
        std::string rest;
        rest.reserve(element.size() - raw.size());
        // The element loses only the value's bytes and keeps its quotes, so at_ (just past the
        // opening quote) is where restore inserts.
        rest.append(element.substr(0, a.valueBegin)).append(element.substr(a.valueEnd));
        return Cut{std::move(rest), std::move(cut)};
    }
    return std::nullopt;
}

bool CutCaption::holds(std::u16string_view caption) const
{
    // Length is compared first, so a caption of different length is told without hashing.
    return caption.size() == length_ && digestOf(caption) == digest_;
}

std::string CutCaption::restore(std::string_view element, std::string_view value) const
{
    std::string text;
    text.reserve(element.size() + value.size() + value.size() / 8);
    text.append(element.substr(0, at_));
    appendEscapedUtf8(text, value);
    text.append(element.substr(at_));
    return text;
}

} // namespace bn::standins::mm
