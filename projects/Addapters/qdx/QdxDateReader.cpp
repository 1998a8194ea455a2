#include "Addapters/qdx/QdxDateReader.h"

#include "Addapters/xml/DateText.h"
#include "platform/com/Bstr.h"
#include "platform/com/Date.h"
#include "platform/com/TrimBlanks.h"

#include <QRegularExpression>

#include <cstdlib>

namespace
{

const QLocale& english()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Lower case, without the full stops that end abbreviations ("Apr." is "apr").
QString folded(QString word)
{
    while (word.endsWith(u'.'))
        word.chop(1);
    return word.toLower();
}

void addName(QStringList& names, const QString& name)
{
    const QString key = folded(name);
    if (!key.isEmpty() && !names.contains(key)) names.append(key);
}

bool isNumber(const QString& token, qsizetype maxDigits)
{
    if (token.isEmpty() || token.size() > maxDigits) return false;
    for (const QChar c : token)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// A year of one or two digits lies in the hundred years from 1930 to 2029.
std::optional<int> yearOf(const QString& token)
{
    if (!isNumber(token, 4)) return std::nullopt;
    const int year = token.toInt();
    if (token.size() > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<int> smallNumber(const QString& token)
{
    if (!isNumber(token, 2)) return std::nullopt;
    return token.toInt();
}

} // namespace

QdxDateReader::QdxDateReader(const QLocale& locale)
{
    // The order of the day, month and year fields in the locale's short format; quoted text in the
    // format is literal.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    qsizetype day = -1, month = -1, year = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') quoted = !quoted;
        if (quoted) continue;
        if (c == u'd' && day < 0) day = i;
        if (c == u'M' && month < 0) month = i;
        if (c == u'y' && year < 0) year = i;
    }
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        m_order = Order::YearMonthDay;
    else if (month >= 0 && day >= 0 && month < day)
        m_order = Order::MonthDayYear;
    else
        m_order = Order::DayMonthYear;

    for (const QLocale* names : {&locale, &english()}) {
        for (int m = 1; m <= 12; ++m) {
            for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                addName(m_monthNames[m - 1], names->monthName(m, type));
                addName(m_monthNames[m - 1], names->standaloneMonthName(m, type));
            }
        }
        for (int d = 1; d <= 7; ++d) {
            addName(m_dayNames, names->dayName(d, QLocale::LongFormat));
            addName(m_dayNames, names->dayName(d, QLocale::ShortFormat));
        }
        addName(m_amTexts, names->amText());
        addName(m_pmTexts, names->pmText());
    }
    addName(m_amTexts, QStringLiteral("a.m."));
    addName(m_pmTexts, QStringLiteral("p.m."));
}

QLocale QdxDateReader::UserLocale()
{
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // "de_DE.UTF-8@euro": the language and the territory only.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return english();
    const QLocale locale(QString::fromStdString(name));
    return locale.language() == QLocale::C ? english() : locale;
}

int QdxDateReader::MonthOf(const QString& word) const
{
    const QString key = folded(word);
    for (int m = 0; m < 12; ++m)
        if (m_monthNames[m].contains(key)) return m + 1;
    return 0;
}

bool QdxDateReader::IsDayName(const QString& word) const
{
    return m_dayNames.contains(folded(word));
}

std::optional<DATE> QdxDateReader::ReadLocaleForm(const QString& text) const
{
    bn::com::DateParts parts;

    // A time at the end: "14:30", "2:30:15 PM", "2:30 p.m.".
    static const QRegularExpression timeAtEnd(
        QStringLiteral(R"(^(.*?)[\s,]*\b(\d{1,2}):(\d{2})(?::(\d{2}))?\s*(\p{L}[\p{L}.]*)?$)"));
    QString datePart = text;
    if (const QRegularExpressionMatch time = timeAtEnd.match(text); time.hasMatch()) {
        datePart = time.captured(1);
        int hour = time.captured(2).toInt();
        parts.minute = time.captured(3).toInt();
        parts.second = time.captured(4).isEmpty() ? 0 : time.captured(4).toInt();
        if (const QString marker = time.captured(5); !marker.isEmpty()) {
            const QString key = folded(marker);
            const bool pm = m_pmTexts.contains(key);
            if (!pm && !m_amTexts.contains(key)) return std::nullopt;
            if (hour < 1 || hour > 12) return std::nullopt;
            hour = hour % 12 + (pm ? 12 : 0);
        }
        parts.hour = hour;
    }

    static const QRegularExpression separators(QStringLiteral(R"([\s/.\-,]+)"));
    QStringList tokens = datePart.split(separators, Qt::SkipEmptyParts);
    if (tokens.size() == 4 && IsDayName(tokens[0])) tokens.removeFirst();
    if (tokens.size() != 3) return std::nullopt;

    std::optional<int> day, month, year;
    if (isNumber(tokens[0], 4) && isNumber(tokens[1], 4) && isNumber(tokens[2], 4)) {
        switch (m_order) {
        case Order::DayMonthYear:
            day = smallNumber(tokens[0]), month = smallNumber(tokens[1]), year = yearOf(tokens[2]);
            break;
        case Order::MonthDayYear:
            month = smallNumber(tokens[0]), day = smallNumber(tokens[1]), year = yearOf(tokens[2]);
            break;
        case Order::YearMonthDay:
            year = yearOf(tokens[0]), month = smallNumber(tokens[1]), day = smallNumber(tokens[2]);
            break;
        }
    } else if (const int named = MonthOf(tokens[0])) {
        // "April 3, 2005"
        month = named, day = smallNumber(tokens[1]), year = yearOf(tokens[2]);
    } else if (const int named = MonthOf(tokens[1])) {
        month = named;
        if (tokens[0].size() > 2) // "2005 April 3"
            year = yearOf(tokens[0]), day = smallNumber(tokens[2]);
        else // "3 April 2005"
            day = smallNumber(tokens[0]), year = yearOf(tokens[2]);
    }
    if (!day || !month || !year) return std::nullopt;
    parts.day = *day;
    parts.month = *month;
    parts.year = *year;
    return bn::com::dateFromParts(parts);
}

std::optional<DATE> QdxDateReader::Read(std::u16string_view text) const
{
    text = bn::com::trimBlanks(text);
    if (text.empty()) return std::nullopt;
    if (std::optional<DATE> iso = bn::com::parseDate(bn::com::utf16ToUtf8(text))) return iso;
    if (std::optional<DATE> local = ReadLocaleForm(QString::fromUtf16(text.data(), text.size()))) return local;
    DATE native = 0;
    if (TextToDate(text, &native)) return native;
    return std::nullopt;
}
