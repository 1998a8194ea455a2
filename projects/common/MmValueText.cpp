#include "common/MmValueText.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{

constexpr std::string_view kPriority = "urn:mindjet:Prio";
constexpr std::string_view kUnits[] = {"urn:mindjet:Hour", "urn:mindjet:Day", "urn:mindjet:Week"};

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD);
}

bool isNameChar(char16_t c)
{
    return isNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// "_xHHHH_" at `i`: the code unit it stands for.
std::optional<char16_t> escapeAt(std::u16string_view s, size_t i)
{
    if (i + 7 > s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_') return std::nullopt;
    unsigned value = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        const int d = s[k] < 128 ? hexDigit(char(s[k])) : -1;
        if (d < 0) return std::nullopt;
        value = value * 16 + unsigned(d);
    }
    return char16_t(value);
}

} // namespace

namespace mmtext
{

std::string ColorText(const MmColor& c)
{
    char text[9];
    const auto byte = [](LONG v) { return unsigned(std::clamp<LONG>(v, 0, 255)); };
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", byte(c.alpha), byte(c.red), byte(c.green), byte(c.blue));
    return text;
}

std::optional<MmColor> ParseColor(std::string_view text)
{
    if (text.size() != 8 && text.size() != 6) return std::nullopt;
    LONG parts[4] = {255, 0, 0, 0};
    const size_t first = text.size() == 8 ? 0 : 1;
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        parts[first + i] = high * 16 + low;
    }
    return MmColor{parts[0], parts[1], parts[2], parts[3]};
}

std::string BoolText(bool value)
{
    return value ? "true" : "false";
}

std::optional<bool> ParseBool(std::string_view text)
{
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

std::string NumberText(double value)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::string> PriorityText(LONG priority)
{
    if (priority < 1 || priority > 9) return std::nullopt;
    return std::string(kPriority) + char('0' + priority);
}

LONG ParsePriority(std::string_view text)
{
    if (text.size() != kPriority.size() + 1 || !text.starts_with(kPriority)) return 0;
    const char digit = text.back();
    return digit >= '1' && digit <= '9' ? LONG(digit - '0') : 0;
}

std::optional<std::string> DurationUnitText(LONG unit)
{
    if (unit < 1 || unit > 3) return std::nullopt;
    return std::string(kUnits[unit - 1]);
}

LONG ParseDurationUnit(std::string_view text)
{
    for (LONG i = 0; i < 3; ++i)
        if (text == kUnits[i]) return i + 1;
    if (text == "urn:mindjet:Month") return 3;
    return 1;
}

std::string EncodeName(std::u16string_view name)
{
    std::u16string out;
    char escape[8];
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool fits = i == 0 ? isNameStart(c) : isNameChar(c);
        if (fits && !(c == u'_' && escapeAt(name, i))) {
            out += c;
            continue;
        }
        std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(c));
        out += bn::com::utf8ToUtf16(escape);
    }
    return bn::com::utf16ToUtf8(out);
}

bool IsPrefixName(std::u16string_view prefix)
{
    return !prefix.empty() && isNameStart(prefix[0]) && std::all_of(prefix.begin(), prefix.end(), isNameChar);
}

std::u16string DecodeName(std::string_view name)
{
    const std::u16string in = bn::com::utf8ToUtf16(name);
    std::u16string out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (const auto c = escapeAt(in, i)) {
            out += *c;
            i += 6;
        } else {
            out += in[i];
        }
    }
    return out;
}

} // namespace mmtext
