/*
 * Turns DATE values into the two date texts of native documents and reads either text back,
 * without the locale. DateToText converts the whole part of the value with bn::com::dateToParts
 * and appends the time of day rounded to eighths. AttachmentTimeToText writes day, month, year,
 * hour and minute with fixed widths. TextToDate trims blanks and tries the topic form first, then
 * the attachment form. Both parsers are templates shared by the UTF-16 and UTF-8 overloads, and a
 * text fails whenever bn::com::dateFromParts gives no date for the parts it read.
 */
#include "Addapters/xml/DateText.h"

#include "platform/com/Date.h"
#include "platform/com/TrimBlanks.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace
{

std::u16string widen(const char* ascii, int length)
{
    // A negative snprintf result, which signals an encoding error, gives an empty text.
    if (length <= 0) return {};
    return std::u16string(ascii, ascii + length);
}

// Reads 1 to maxDigits decimal digits at `pos`; advances past them.
template <class Char> std::optional<int> readNumber(std::basic_string_view<Char> text, size_t& pos, size_t maxDigits)
{
    int value = 0;
    size_t digits = 0;
    // Stops after maxDigits, so "123/4/2020" read with maxDigits 2 gives 12 and leaves '3' for the
    // following expect of '/' to reject.
    while (pos < text.size() && digits < maxDigits && text[pos] >= Char('0') && text[pos] <= Char('9')) {
        value = value * 10 + (text[pos] - Char('0'));
        ++pos;
        ++digits;
    }
    // With no digit at `pos`, `pos` is left unchanged.
    if (digits == 0) return std::nullopt;
    return value;
}

template <class Char> bool expect(std::basic_string_view<Char> text, size_t& pos, char c)
{
    // `pos` advances only on a match, so a failed expect leaves it at the offending character.
    if (pos >= text.size() || text[pos] != Char(c)) return false;
    ++pos;
    return true;
}

// "d/m/yyyy" or "d/m/yyyy.N".
template <class Char> std::optional<DATE> readTopicDate(std::basic_string_view<Char> text)
{
    size_t pos = 0;
    const auto day = readNumber(text, pos, 2);
    if (!day || !expect(text, pos, '/')) return std::nullopt;
    const auto month = readNumber(text, pos, 2);
    if (!month || !expect(text, pos, '/')) return std::nullopt;
    const auto year = readNumber(text, pos, 4);
    if (!year) return std::nullopt;
    int eighths = 0;
    // Text left after the year must be '.' and one digit; anything else fails here or at the end
    // check.
    if (pos < text.size()) {
        if (!expect(text, pos, '.')) return std::nullopt;
        const auto n = readNumber(text, pos, 1);
        // Only one digit is read, so ".10" reads 1 and then fails the end check. ".9" is refused,
        // and ".0" is accepted as midnight.
        if (!n || *n > 8) return std::nullopt;
        eighths = *n;
    }
    if (pos != text.size()) return std::nullopt;
    bn::com::DateParts parts;
    parts.year = *year;
    parts.month = *month;
    parts.day = *day;
    // Each eighth is three hours: ".3" reads as 09:00.
    parts.hour = 3 * eighths;
    // Eight eighths stand for 22:30 or later: the last minute of the same day, which is written
    // as ".8" again. The next midnight would move the date on by a day at every save.
    if (eighths == 8) {
        parts.hour = 23;
        parts.minute = 59;
    }
    return bn::com::dateFromParts(parts);
}

// "dd.mm.yyyy hh:mm".
template <class Char> std::optional<DATE> readAttachmentTime(std::basic_string_view<Char> text)
{
    size_t pos = 0;
    bn::com::DateParts parts;
    const auto day = readNumber(text, pos, 2);
    if (!day || !expect(text, pos, '.')) return std::nullopt;
    const auto month = readNumber(text, pos, 2);
    if (!month || !expect(text, pos, '.')) return std::nullopt;
    const auto year = readNumber(text, pos, 4);
    if (!year || !expect(text, pos, ' ')) return std::nullopt;
    const auto hour = readNumber(text, pos, 2);
    if (!hour || !expect(text, pos, ':')) return std::nullopt;
    const auto minute = readNumber(text, pos, 2);
    if (!minute || pos != text.size()) return std::nullopt;
    parts.year = *year;
    parts.month = *month;
    parts.day = *day;
    parts.hour = *hour;
    parts.minute = *minute;
    return bn::com::dateFromParts(parts);
}

template <class Char> bool toDate(std::basic_string_view<Char> text, DATE* date)
{
    text = bn::com::trimBlanks(text);
    // "01.02.2020 10:30" fails the topic form at the '.' after the day and then succeeds as an
    // attachment time.
    std::optional<DATE> value = readTopicDate(text);
    if (!value) value = readAttachmentTime(text);
    // On failure, and also when `date` is null, *date is never written.
    if (!value || !date) return false;
    *date = *value;
    return true;
}

} // namespace

std::u16string DateToText(DATE date)
{
    if (!std::isfinite(date)) return {};
    // The day is the whole part; the time of day is the distance from it, also before 1899-12-30
    // where the whole part counts backwards and the fraction still runs forwards.
    const double whole = std::trunc(date);
    const double timeOfDay = std::fabs(date - whole);
    const std::optional<bn::com::DateParts> parts = bn::com::dateToParts(whole);
    if (!parts) return {};
    // Rounds to the nearest eighth. A time of day of 0.7 gives 5.6 + 0.5 = 6.1, written ".6". A
    // time of 0.95 gives 8.1, written ".8", which reads back as 23:59. Anything under 1/16 of a
    // day gives 0.
    const unsigned eighths = static_cast<unsigned>(timeOfDay * 8 + 0.5);
    char buffer[40];
    // Eighths 0 omits the suffix, so a midnight date is written as bare "d/m/yyyy", for example
    // "5/3/2021".
    const int length = eighths == 0 ? std::snprintf(buffer, sizeof buffer, "%u/%u/%u", unsigned(parts->day),
                                                    unsigned(parts->month), unsigned(parts->year))
                                    : std::snprintf(buffer, sizeof buffer, "%u/%u/%u.%u", unsigned(parts->day),
                                                    unsigned(parts->month), unsigned(parts->year), eighths);
    return widen(buffer, length);
}

std::u16string AttachmentTimeToText(DATE date)
{
    // The whole value, time included, goes to dateToParts; seconds are not written.
    const std::optional<bn::com::DateParts> parts = bn::com::dateToParts(date);
    if (!parts) return {};
    char buffer[40];
    // Zero-padded to fixed widths, for example "05.03.2021 09:07".
    const int length = std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d", parts->day, parts->month,
                                     parts->year, parts->hour, parts->minute);
    return widen(buffer, length);
}

bool TextToDate(std::u16string_view text, DATE* date)
{
    return toDate(text, date);
}

bool TextToDate(std::string_view text, DATE* date)
{
    return toDate(text, date);
}
