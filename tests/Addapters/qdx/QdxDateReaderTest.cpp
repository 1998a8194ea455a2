// The date forms of QDX documents in several locales, and the texts that are no date.
#include "Addapters/qdx/QdxDateReader.h"
#include "platform/com/Bstr.h"
#include "platform/com/Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace bn::test
{
namespace
{

std::optional<DATE> dateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    bn::com::DateParts parts;
    parts.year = year, parts.month = month, parts.day = day;
    parts.hour = hour, parts.minute = minute, parts.second = second;
    return bn::com::dateFromParts(parts);
}

TEST(QdxDateReader, FormsByLocale)
{
    const std::optional<DATE> none;
    const struct {
        const char* locale;
        const char16_t* text;
        std::optional<DATE> expected;
    } cases[] = {
        // The locale's numeric order, with the time and AM/PM.
        {"en_US", u"4/3/2005", dateOf(2005, 4, 3)},
        {"en_US", u" 4/3/05 ", dateOf(2005, 4, 3)},
        {"en_US", u"4/3/2005 2:30:15 PM", dateOf(2005, 4, 3, 14, 30, 15)},
        {"en_US", u"4/3/2005 12:05 am", dateOf(2005, 4, 3, 0, 5)},
        {"en_US", u"4/3/2005 13:05 PM", none},
        {"en_GB", u"4/3/2005", dateOf(2005, 3, 4)},
        {"de_DE", u"03.04.2005", dateOf(2005, 4, 3)},
        {"de_DE", u"3.4.99 23:59", dateOf(1999, 4, 3, 23, 59)},
        {"de_DE", u"3.4.29", dateOf(2029, 4, 3)},
        {"de_DE", u"3.4.30", dateOf(1930, 4, 3)},
        {"ja_JP", u"2005/04/03", dateOf(2005, 4, 3)},
        {"hu_HU", u"2005. 04. 03.", dateOf(2005, 4, 3)},
        // Month names of the locale or of English, with or without the day of the week.
        {"en_US", u"April 3, 2005", dateOf(2005, 4, 3)},
        {"en_US", u"Sunday, April 3, 2005", dateOf(2005, 4, 3)},
        {"en_US", u"3-Apr-2005", dateOf(2005, 4, 3)},
        {"de_DE", u"3. März 2005", dateOf(2005, 3, 3)},
        {"de_DE", u"3. MÄRZ 2005", dateOf(2005, 3, 3)},
        {"fr_FR", u"3 avril 2005", dateOf(2005, 4, 3)},
        {"fr_FR", u"3 April 2005", dateOf(2005, 4, 3)},
        // ISO 8601 and the native day-first form in any locale.
        {"en_US", u"2005-04-03T14:30", dateOf(2005, 4, 3, 14, 30)},
        {"de_DE", u"2005-04-03 14:30:15", dateOf(2005, 4, 3, 14, 30, 15)},
        {"en_US", u"13/4/2005", dateOf(2005, 4, 13)},
        {"en_US", u"13/4/2005.2", dateOf(2005, 4, 13, 6)},
        // No date.
        {"en_US", u"", none},
        {"en_US", u"   ", none},
        {"en_US", u"soon", none},
        {"en_US", u"2/30/2005", none},
        {"de_DE", u"3.13.2005", none},
        {"en_US", u"4/3/10000", none},
        {"en_US", u"4/3/2005/1", none},
        {"en_US", u"Smarch 3, 2005", none},
        {"en_US", u"4/3/2005 25:00", none},
        {"en_US", u"99999999999999999999/1/1", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + bn::com::utf16ToUtf8(c.text) + "\"");
        const QdxDateReader reader{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(c.expected, reader.Read(c.text));
    }
}

TEST(QdxDateReader, UserLocaleFromTheEnvironment)
{
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        unsetenv(name);
    }
    const auto localeName = [] { return QdxDateReader::UserLocale().name().toStdString(); };

    EXPECT_EQ("en_US", localeName()) << "nothing set";
    setenv("LANG", "C", 1);
    EXPECT_EQ("en_US", localeName());
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ("fr_FR", localeName());
    setenv("LC_TIME", "de_DE.UTF-8@euro", 1);
    EXPECT_EQ("de_DE", localeName()) << "LC_TIME before LANG";
    setenv("LC_ALL", "nb_NO", 1);
    EXPECT_EQ("nb_NO", localeName()) << "LC_ALL before both";
    setenv("LC_ALL", "xx_unknown", 1);
    EXPECT_EQ("en_US", localeName());

    for (const Saved& s : saved)
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
}

} // namespace
} // namespace bn::test
