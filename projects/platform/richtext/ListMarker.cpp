#include "platform/richtext/ListMarker.h"

#include "platform/richtext/ListDefinition.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>

#include <array>

namespace bn::richtext
{

namespace
{

struct Counter {
    bool counted = false; // an item of the level came since the level last restarted
    int value = 0;
};

QString markerText(const ListDefinition& definition, const std::array<Counter, ListLevels>& counters, int level)
{
    QString out;
    for (const QChar c : definition.levels[size_t(level)].text) {
        if (c.unicode() >= ListLevels) {
            out += c;
            continue;
        }
        // A number of a level that has no item yet is the one it would start with.
        const ListLevel& placed = definition.levels[c.unicode()];
        const Counter& counter = counters[c.unicode()];
        out += formatNumber(counter.counted ? counter.value : placed.start, placed.form);
    }
    return out;
}

} // namespace

ListMarkers::ListMarkers(const QTextDocument& document)
{
    QHash<int, std::array<Counter, ListLevels>> lists;                  // by identity
    QHash<const QTextList*, std::optional<ListDefinition>> definitions; // each list's, read once
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list) continue;
        m_ownMarkers = m_ownMarkers || hasOwnMarker(block.blockFormat());
        const QTextListFormat format = list->format();
        auto known = definitions.find(list);
        if (known == definitions.end()) known = definitions.insert(list, listDefinition(format));
        const std::optional<ListDefinition>& definition = *known;
        if (!definition) continue;
        const int level = listLevel(format);
        std::array<Counter, ListLevels>& counters = lists[listIdentity(format)];
        for (int deeper = level + 1; deeper < ListLevels; ++deeper) {
            if (!definition->levels[size_t(deeper)].noRestart) counters[size_t(deeper)].counted = false;
        }
        Counter& counter = counters[size_t(level)];
        counter.value = counter.counted ? counter.value + 1 : definition->levels[size_t(level)].start;
        counter.counted = true;
        m_numbers.insert(block.blockNumber(), counter.value);
        if (numberFormOf(format.style()) != Bullet)
            m_counted.insert(block.blockNumber(), markerText(*definition, counters, level));
    }
}

QString ListMarkers::marker(const QTextBlock& block) const
{
    const QTextList* list = block.textList();
    if (!list) return QString();
    switch (list->format().style()) {
    // Qt gives bullets no item text of their own.
    case QTextListFormat::ListDisc:
        return QString(QChar(0x2022));
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    default: {
        const auto counted = m_counted.constFind(block.blockNumber());
        return counted != m_counted.cend() ? *counted : list->itemText(block);
    }
    }
}

int ListMarkers::number(const QTextBlock& block) const
{
    const QTextList* list = block.textList();
    if (!list) return 0;
    return m_numbers.value(block.blockNumber(), list->itemNumber(block) + 1);
}

void setOwnMarker(QTextBlockFormat& format)
{
    format.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
}

bool hasOwnMarker(const QTextBlockFormat& format)
{
    return format.hasProperty(QTextFormat::ListStyle) &&
           format.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined;
}

} // namespace bn::richtext
