// The text that marks a list item: its number ("3.", "2.1.", "b)") or its bullet, for readers and
// writers that show a list without a list of their own, and for the editor that draws it.
#pragma once
#include "platform/richtext/ListDefinition.h"

#include <QHash>
#include <QString>

#include <array>

class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

namespace bn::richtext
{

// The numbers of one list's levels as its items come, counted as the list's definition says: a
// level restarts after an item of a higher level (unless it goes on) and starts at its own number.
class LevelCounters
{
  public:
    // An item at `level` comes: its number at its level.
    int count(const ListDefinition& definition, int level);
    // The marker of an item at `level` with the numbers counted so far ("2.1.").
    QString marker(const ListDefinition& definition, int level) const;

  private:
    struct Counter {
        bool counted = false; // an item of the level came since the level last restarted
        int value = 0;
    };
    std::array<Counter, ListLevels> m_counters{};
};

// The markers of a document's list items, counted in one pass over the document. A list that
// carries its RTF definition counts as the file means: each level restarts after an item of a
// higher level (unless it goes on), starts at its own number, and shows the text around its
// numbers. Other lists number as Qt does.
class ListMarkers
{
  public:
    explicit ListMarkers(const QTextDocument& document);
    // Empty for a block that is no list item.
    QString marker(const QTextBlock& block) const;
    // The number of an item at its own level (the 3 of "2.3."); 0 for a block that is no list item.
    int number(const QTextBlock& block) const;
    // True when an item has its own marker to be drawn.
    bool hasOwnMarkers() const { return m_ownMarkers; }

  private:
    QHash<int, QString> m_counted; // by block number, the items of lists with a definition
    QHash<int, int> m_numbers;     // by block number, their own level's numbers
    bool m_ownMarkers = false;
};

// A list item whose marker Qt's layout does not draw: the editor draws the one ListMarkers counted
// (paintListMarkers). Qt cannot show a number to start at, a restart after a higher level, "2.1."
// or "1)", so the reader gives every item of an RTF list its own marker.
void setOwnMarker(QTextBlockFormat& format);
bool hasOwnMarker(const QTextBlockFormat& format);

} // namespace bn::richtext
