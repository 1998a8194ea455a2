/*
 * Numbers list items level by level and builds their marker text from a list's stored definition.
 * ListMarkers walks the blocks once, in document order. It shares one LevelCounters per identity,
 * so every piece and level of one list counts together, and it records each item's number and
 * marker by block number. The lookups fall back to Qt's own numbering for blocks with no entry.
 */
#include "platform/richtext/ListMarker.h"

#include "platform/richtext/ListDefinition.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>

#include <array>

namespace bn::richtext
{

int LevelCounters::count(const ListDefinition& definition, int level)
{
    // Each item restarts every deeper level that has no noRestart, so the next item there begins
    // again at its start.
    for (int deeper = level + 1; deeper < ListLevels; ++deeper) {
        if (!definition.levels[size_t(deeper)].noRestart) m_counters[size_t(deeper)].counted = false;
    }
    Counter& counter = m_counters[size_t(level)];
    // For example, with a start of 1 the first item counts 1, and the next one at this level
    // counts 2.
    counter.value = counter.counted ? counter.value + 1 : definition.levels[size_t(level)].start;
    counter.counted = true;
    return counter.value;
}

QString LevelCounters::marker(const ListDefinition& definition, int level) const
{
    QString out;
    for (const QChar c : definition.levels[size_t(level)].text) {
        // Only U+0000 to U+0008 are placeholders; every other character is copied as it is.
        if (c.unicode() >= ListLevels) {
            out += c;
            continue;
        }
        // A number of a level that has no item yet is the one it would start with.
        const ListLevel& placed = definition.levels[c.unicode()];
        const Counter& counter = m_counters[c.unicode()];
        out += formatNumber(counter.counted ? counter.value : placed.start, placed.form);
    }
    return out;
}

ListMarkers::ListMarkers(const QTextDocument& document)
{
    QHash<int, LevelCounters> lists;                                    // by identity
    // Each QTextList's definition is parsed once, on its first item, and looked up for the rest.
    QHash<const QTextList*, std::optional<ListDefinition>> definitions; // each list's, read once
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextList* list = block.textList();
        if (!list) continue;
        // This is set for any item carrying its own marker, before the definition check, so lists
        // without a definition count too.
        m_ownMarkers = m_ownMarkers || hasOwnMarker(block.blockFormat());
        const QTextListFormat format = list->format();
        auto known = definitions.find(list);
        if (known == definitions.end()) known = definitions.insert(list, listDefinition(format));
        const std::optional<ListDefinition>& definition = *known;
        if (!definition) continue;
        const int level = listLevel(format);
        LevelCounters& counters = lists[listIdentity(format)];
        m_numbers.insert(block.blockNumber(), counters.count(*definition, level));
        // Bullet lists store only numbers, because marker() returns their glyph from the style.
        if (numberFormOf(format.style()) != Bullet)
            m_counted.insert(block.blockNumber(), counters.marker(*definition, level));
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
        // Items without a counted marker use Qt's item text.
        return counted != m_counted.cend() ? *counted : list->itemText(block);
    }
    }
}

int ListMarkers::number(const QTextBlock& block) const
{
    const QTextList* list = block.textList();
    if (!list) return 0;
    // Qt's itemNumber is 0-based, hence the +1 for lists without a definition.
    return m_numbers.value(block.blockNumber(), list->itemNumber(block) + 1);
}

void setOwnMarker(QTextBlockFormat& format)
{
    // ListStyleUndefined on the block format serves as the flag. hasOwnMarker needs the property
    // both present and equal to it.
    format.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListStyleUndefined));
}

bool hasOwnMarker(const QTextBlockFormat& format)
{
    return format.hasProperty(QTextFormat::ListStyle) &&
           format.intProperty(QTextFormat::ListStyle) == QTextListFormat::ListStyleUndefined;
}

} // namespace bn::richtext
