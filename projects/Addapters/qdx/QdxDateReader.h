// Dates of QDX documents. The program that wrote them used the writer's regional settings, so a
// date is read in the user's locale first. The forms read, in this order:
//
//   1. ISO 8601: "2005-04-03", "2005-04-03 14:30", "2005-04-03T14:30:15".
//   2. The locale's short numeric form: day, month and year in the order of the locale's short
//      date format ("4/3/2005" in en_US, "3.4.2005" in de_DE, "2005/4/3" in ja_JP), separated by
//      "/", ".", "-" or blanks. A year of one or two digits is 2000 to 2029 below 30 and 1930 to
//      1999 from 30 on.
//   3. A month name of the locale or of English, long or short, in any case: "3 April 2005",
//      "April 3, 2005", "3-Apr-2005", "Sunday, April 3, 2005".
//   4. The day-first form of the native documents: "3/4/2005", "3/4/2005.2".
//
// Forms 2 and 3 may be followed by a time "14:30", "2:30:15 PM" (the locale's or the English AM
// and PM texts). Whatever is none of these, or names no real day between the years 100 and 9999,
// is no date.
#pragma once
#include "platform/com/Types.h"

#include <QLocale>
#include <QStringList>

#include <optional>
#include <string_view>

class QdxDateReader
{
  public:
    explicit QdxDateReader(const QLocale& locale);

    // The user's locale for dates: the first of LC_ALL, LC_TIME and LANG that is set ("de_DE.UTF-8");
    // en_US when none is, or for "C" and "POSIX".
    static QLocale UserLocale();

    // The date of `text`; nullopt when it is no date.
    std::optional<DATE> Read(std::u16string_view text) const;

  private:
    enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };

    std::optional<DATE> ReadLocaleForm(const QString& text) const;
    // The month (1..12) that `word` names; 0 when none.
    int MonthOf(const QString& word) const;
    bool IsDayName(const QString& word) const;

    Order m_order;
    QStringList m_monthNames[12]; // lower case, without trailing full stops
    QStringList m_dayNames;
    QStringList m_amTexts;
    QStringList m_pmTexts;
};
