// UTF-8 <-> UTF-16. Decoding follows the "maximal subpart" rule: each broken sequence becomes one
// U+FFFD and decoding resumes at the first byte that cannot continue it. Surrogates encoded in UTF-8
// (as some writers of UTF-16 text produce) are passed through as the code units they stand for.
#include "platform/com/Bstr.h"
#include "platform/com/PagesGivenBack.h"
#include "platform/com/Utf8Char.h"

#include <memory>

namespace bn::com
{

namespace
{

constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

void appendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        char32_t cp = 0;
        size_t end = i;
        if (const size_t length = utf8CharAt(text, i, cp, end)) {
            appendUtf16(out, cp);
            i += length;
        } else {
            out.push_back(kReplacement);
            i = end;
        }
    }
    return out;
}

size_t utf8CharAt(std::string_view text, size_t at, char32_t& cp, size_t& end)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const unsigned char lead = s[at];
    end = at + 1;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t extra;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0; // no overlong forms; 0xED keeps the surrogate range
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (size_t k = 0; k < extra; ++k, ++end) {
        if (end >= n || !isContinuation(s[end]) || (k == 0 && (s[end] < lo || s[end] > hi))) return 0;
        cp = (cp << 6) | (s[end] & 0x3F);
    }
    return extra + 1;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace
{

// The character at text[i] (a surrogate pair is one; a lone surrogate, which has no UTF-8 form, is
// U+FFFD), `i` moved past it.
char32_t utf16CharAt(std::u16string_view text, size_t& i)
{
    const char16_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    return c >= 0xD800 && c <= 0xDFFF ? char32_t(kReplacement) : char32_t(c);
}

size_t utf8Length(char32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        appendUtf8(out, utf16CharAt(text, i));
    return out;
}

std::string takeUtf8(BSTR text)
{
    const std::unique_ptr<OLECHAR, void (*)(BSTR)> owned(text, SysFreeString);
    const std::u16string_view view = bstrView(text);
    // Measured first: a string that grew as it went would be copied, old and new held at once.
    size_t length = 0;
    for (size_t i = 0; i < view.size();)
        length += utf8Length(utf16CharAt(view, i));
    std::string out;
    out.reserve(length);
    PagesGivenBack pages(view.data(), view.size() * sizeof(char16_t));
    constexpr size_t kPiece = PagesGivenBack::kPiece / sizeof(char16_t);
    for (size_t i = 0, read = 0; i < view.size();) {
        appendUtf8(out, utf16CharAt(view, i));
        if (i - read >= kPiece) pages.ReadUpTo(view.data() + (read = i));
    }
    return out;
}

} // namespace bn::com
