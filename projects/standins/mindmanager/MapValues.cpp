#include "standins/mindmanager/MapValues.h"

#include "platform/com/Bstr.h"
#include "platform/com/Date.h"
#include "standins/common/XmlText.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

namespace bn::standins::mm
{

void appendEscapedUtf8(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
            break;
        }
    }
}

void appendEscaped(std::string& out, std::u16string_view text)
{
    // A part at a time, a character's two halves in one part: a long text is not held again whole
    // on its way.
    constexpr size_t kPart = 1u << 16;
    while (text.size() > kPart) {
        const size_t part = kPart - (text[kPart - 1] >= 0xD800 && text[kPart - 1] < 0xDC00 ? 1 : 0);
        appendEscapedUtf8(out, xmlSafeUtf8(text.substr(0, part)));
        text.remove_prefix(part);
    }
    appendEscapedUtf8(out, xmlSafeUtf8(text));
}

std::optional<std::string> dateTimeText(DATE date)
{
    if (date == 0) return std::nullopt;
    const auto parts = com::dateToParts(date);
    if (!parts) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts->year, parts->month, parts->day,
                  parts->hour, parts->minute, parts->second);
    return std::string(text);
}

std::optional<DATE> parseDateTime(std::string_view text)
{
    // Fractions of a second and a zone are dropped: the dates of a task are wall-clock times.
    const size_t t = text.find('T');
    if (t != std::string_view::npos) {
        const size_t cut = text.find_first_of(".Z+", t);
        const size_t minus = text.find('-', t);
        text = text.substr(0, std::min(cut, minus));
    }
    return com::parseDate(text);
}

std::optional<std::vector<uint8_t>> fromBase64(std::string_view text)
{
    // Line breaks and blanks may wrap the text; anything else that is no base64 fails it.
    QByteArray compact;
    compact.reserve(qsizetype(text.size()));
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.append(c);
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::vector<uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

} // namespace bn::standins::mm
