/*
 * Keeps RTF list definitions on QTextListFormats and turns numbers into text. setListDefinition
 * writes each level as one string, plus a list identity. listDefinition parses those strings back,
 * and refuses the result when the layout or identity is wrong or the list's style no longer
 * matches. sameList and listAbove tie QTextLists together by identity, level (indent) and table
 * cell. formatNumber and listStyleOf map RTF number forms to text and to Qt list styles.
 */
#include "platform/richtext/ListDefinition.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>
#include <QTextTable>

#include <algorithm>
#include <atomic>

namespace bn::richtext
{

namespace
{

// Letters repeat ("aa", "bb") up to 30 times, as word processors number them; beyond, digits.
constexpr int MaxLetterNumber = 26 * 30;

// Greedy subtraction from the largest pair down. For example, 1994 gives "m", then "cm", "xc" and
// "iv", which is "mcmxciv". The caller keeps the value within 1 to 3999.
QString roman(int value)
{
    static const struct {
        int value;
        const char* text;
    } digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                  {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto& d : digits) {
        for (; value >= d.value; value -= d.value)
            out += QLatin1String(d.text);
    }
    return out;
}

} // namespace

int newListIdentity()
{
    // The counter is atomic, so identities stay unique across threads. Counting starts at 1, so 0
    // is never given out; listDefinition and sameList treat 0 as "no identity".
    static std::atomic<int> last{0};
    return ++last;
}

void fillUnusedLevels(ListDefinition& definition, const std::array<bool, ListLevels>& used)
{
    // With no used level there is nothing to copy, and the definition is left as it is. Otherwise
    // at least one used level exists, so both searches below end.
    if (std::none_of(used.begin(), used.end(), [](bool u) { return u; })) return;
    for (int level = 0; level < ListLevels; ++level) {
        if (used[size_t(level)]) continue;
        // Searches toward level 0 first for the nearest used level, and only looks deeper when no
        // level above is used.
        int from = level;
        while (from >= 0 && !used[size_t(from)])
            --from;
        if (from < 0) {
            from = level;
            while (!used[size_t(from)])
                ++from;
        }
        const ListLevel& near = definition.levels[size_t(from)];
        ListLevel& own = definition.levels[size_t(level)];
        // Resets the start to 1 and clears noRestart, so the level keeps only the near level's
        // form and its own text.
        own = ListLevel();
        own.form = near.form;
        if (near.form == Bullet) continue;
        // The text after the near level's number follows this level's; the numbers of the levels
        // above go first where the near level shows them.
        const qsizetype at = near.text.indexOf(QChar(char16_t(from)));
        const QString tail = at < 0 ? QStringLiteral(".") : near.text.mid(at + 1);
        // Level prefixes are carried only when copying from a level above, and only if text before
        // the placeholder names other levels.
        const bool outline = at > 0 && from < level &&
                             std::any_of(near.text.begin(), near.text.begin() + at, [](QChar c) { return c.unicode() < ListLevels; });
        own.text = (outline ? near.text.left(at + 1) + tail : QString()) + QChar(char16_t(level)) + tail;
    }
}

QTextList* listAbove(const QTextBlock& first)
{
    const QTextBlock before = first.previous();
    QTextList* above = before.isValid() ? before.textList() : nullptr;
    const QTextList* list = first.textList();
    // The list above must sit at a strictly lower level.
    if (!above || !list || listLevel(above->format()) >= listLevel(list->format())) return nullptr;
    QTextTable* table = QTextCursor(first).currentTable();
    // Both blocks must be outside any table, or in one table and one cell.
    if (table != QTextCursor(before).currentTable()) return nullptr;
    if (table && table->cellAt(first.position()) != table->cellAt(before.position())) return nullptr;
    return above;
}

void setListDefinition(QTextListFormat& format, const ListDefinition& definition, int identity)
{
    // One entry a level: "form start norestart text".
    QStringList levels;
    for (const ListLevel& level : definition.levels) {
        // The fields are form, start and noRestart, with the marker text after the third space.
        // The text may itself contain spaces and control characters.
        levels << QStringLiteral("%1 %2 %3 ").arg(level.form).arg(level.start).arg(level.noRestart ? 1 : 0) +
                      level.text;
    }
    format.setProperty(ListDefinitionProperty, levels);
    format.setProperty(ListIdentityProperty, identity);
}

std::optional<ListDefinition> listDefinition(const QTextListFormat& format)
{
    const QStringList levels = format.property(ListDefinitionProperty).toStringList();
    // Fewer or more than nine levels, or identity 0, means no definition.
    if (levels.size() != ListLevels || listIdentity(format) == 0) return std::nullopt;
    ListDefinition definition;
    for (int i = 0; i < ListLevels; ++i) {
        const QStringList fields = levels[i].split(QLatin1Char(' '));
        // An empty marker text still yields a fourth, empty field, because of the trailing space.
        if (fields.size() < 4) return std::nullopt;
        ListLevel& level = definition.levels[size_t(i)];
        level.form = fields[0].toInt();
        level.start = fields[1].toInt();
        level.noRestart = fields[2] == QLatin1String("1");
        // section keeps everything from the fourth field on, spaces inside the text included.
        level.text = levels[i].section(QLatin1Char(' '), 3);
    }
    const int level = listLevel(format);
    // The stored form at the list's own level must give the format's current style. For example, a
    // decimal definition on a list since switched to bullets is refused.
    if (listStyleOf(definition.levels[size_t(level)].form, level) != format.style()) return std::nullopt;
    return definition;
}

int listIdentity(const QTextListFormat& format)
{
    return format.intProperty(ListIdentityProperty);
}

int listLevel(const QTextListFormat& format)
{
    // An indent of 1 gives level 0. An indent of 0 or less gives 0, and an indent over 9 gives 8.
    return std::clamp(format.indent() - 1, 0, ListLevels - 1);
}

bool sameList(const QTextList* a, const QTextList* b)
{
    if (a == b) return true;
    if (!a || !b) return false;
    const QTextListFormat first = a->format(), second = b->format();
    // Identity 0 never matches, so lists without a definition are the same only as the same
    // pointer.
    return listIdentity(first) != 0 && listIdentity(first) == listIdentity(second) &&
           listLevel(first) == listLevel(second) && first.style() == second.style();
}

int listStyleOf(int form, int level)
{
    switch (form) {
    case UpperRoman:
        return QTextListFormat::ListUpperRoman;
    case LowerRoman:
        return QTextListFormat::ListLowerRoman;
    case UpperLetter:
        return QTextListFormat::ListUpperAlpha;
    case LowerLetter:
        return QTextListFormat::ListLowerAlpha;
    case Bullet: {
        static const int bullets[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                      QTextListFormat::ListSquare};
        // Bullets cycle disc, circle, square by level; level 4 gives a circle.
        return bullets[level % 3];
    }
    default:
        // Decimal, DecimalZero, NoNumber and any unknown form all show as decimal.
        return QTextListFormat::ListDecimal;
    }
}

int numberFormOf(int style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return Decimal;
    case QTextListFormat::ListUpperRoman:
        return UpperRoman;
    case QTextListFormat::ListLowerRoman:
        return LowerRoman;
    case QTextListFormat::ListUpperAlpha:
        return UpperLetter;
    case QTextListFormat::ListLowerAlpha:
        return LowerLetter;
    default:
        // Disc, circle, square and every other style without a number come back as Bullet.
        return Bullet;
    }
}

QString formatNumber(int value, int form)
{
    switch (form) {
    case NoNumber:
    case Bullet:
        return QString();
    case DecimalZero:
        // A leading zero is added only for 0 to 9: 7 gives "07", 12 gives "12", and a negative
        // value gets none.
        return (value >= 0 && value < 10 ? QStringLiteral("0") : QString()) + QString::number(value);
    case UpperRoman:
    case LowerRoman:
        // Out-of-range values fall through to plain digits below.
        if (value < 1 || value > 3999) break;
        return form == UpperRoman ? roman(value).toUpper() : roman(value);
    case UpperLetter:
    case LowerLetter: {
        if (value < 1 || value > MaxLetterNumber) break;
        // Letters repeat once per 26. For example, 28 gives letter index 1 ('b') repeated 27/26+1
        // = 2 times, which is "bb". Above 780 the value is shown as digits.
        const QChar letter(char16_t((form == UpperLetter ? u'A' : u'a') + (value - 1) % 26));
        return QString((value - 1) / 26 + 1, letter);
    }
    default:
        break;
    }
    return QString::number(value);
}

} // namespace bn::richtext
