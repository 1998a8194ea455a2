/*
 * Builds the cell texts of a topic's row: dates in the user's locale, durations with a unit,
 * decimals, hyperlink addresses and notes without carriage returns. Numbers are formatted with
 * std::to_chars or std::to_string and then widened byte by byte to UTF-16.
 */
#include "export/excel/ExportTexts.h"

#include "platform/com/Date.h"

#include <QDateTime>
#include <QLocale>
#include <charconv>

namespace excelexport
{

namespace
{

// Each byte becomes one UTF-16 unit. This holds for the ASCII digits, signs and points that the
// number formatters produce.
std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::u16string WithoutCarriageReturns(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != u'\r') out += c;
    return out;
}

std::u16string DateText(DATE date)
{
    if (date == 0) return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdU16String();
    const std::optional<bn::com::DateParts> parts = bn::com::dateToParts(date);
    if (!parts) return {};
    const QDate day(parts->year, parts->month, parts->day);
    // A time of exactly midnight shows the day alone. Any other time adds the locale's short time
    // to the date.
    if (parts->hour == 0 && parts->minute == 0 && parts->second == 0)
        return QLocale().toString(day, QLocale::ShortFormat).toStdU16String();
    const QTime time(parts->hour, parts->minute, parts->second);
    return QLocale().toString(QDateTime(day, time), QLocale::ShortFormat).toStdU16String();
}

std::u16string DurationText(double duration, BNDurationUnit unit)
{
    // The duration is taken in days. For the hour unit it is multiplied by eight before printing.
    if (unit == duHour) duration *= 8;
    // "%0.15g" without the process locale: the decimal point stays a point.
    char buffer[64];
    // Uses 15 significant digits in general format, so 12 prints as "12" and 0.1 as "0.1", with no
    // trailing zeros.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, duration, std::chars_format::general, 15);
    // Any unit other than duDay gets the hours suffix.
    return Widen(std::string_view(buffer, size_t(result.ptr - buffer))) + (unit == duDay ? u"day(s)" : u"hour(s)");
}

std::u16string DecimalText(LONG value)
{
    return Widen(std::to_string(value));
}

std::u16string HyperlinkAddress(std::u16string_view link, std::u16string_view arguments)
{
    std::u16string address(link);
    // Empty arguments add no blank: "a.txt" stays as it is, and with "-x" it becomes "a.txt -x".
    if (!arguments.empty()) address.append(u" ").append(arguments);
    return address;
}

} // namespace excelexport
