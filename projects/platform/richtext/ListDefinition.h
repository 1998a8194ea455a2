// How a list numbers its items, as RTF describes it: for each of its nine levels the number's form,
// the number it starts at, whether it goes on after an item of a higher level, and the text around
// the numbers ("1)", "2.1."). The reader keeps it on the QTextListFormat of every level of the
// list, so the editor shows and the writer writes the numbers the file asked for.
#pragma once
#include <QString>
#include <QTextFormat>

#include <array>
#include <optional>

class QTextBlock;
class QTextList;
class QTextListFormat;

namespace bn::richtext
{

constexpr int ListLevels = 9;

// RTF's number forms (\levelnfc) that the lists tell apart; any other form is shown as Decimal.
enum NumberForm : int {
    Decimal = 0,
    UpperRoman = 1,
    LowerRoman = 2,
    UpperLetter = 3,
    LowerLetter = 4,
    DecimalZero = 22, // "01", "02" ... "10"
    Bullet = 23,
    NoNumber = 255,
};

struct ListLevel {
    int form = Bullet;
    int start = 1;
    bool noRestart = false; // numbers go on after an item of a higher level
    // The text of an item's marker: characters U+0000 to U+0008 stand for the current numbers of
    // levels 0 to 8, everything else stands as it is.
    QString text = QString(QChar(0x2022));

    bool operator==(const ListLevel&) const = default;
};

struct ListDefinition {
    std::array<ListLevel, ListLevels> levels;
};

// The QTextListFormat properties that hold a list's definition and the list it belongs to: the
// QTextLists of one list's levels share one identity, so a level restarts after a higher one and
// "2.1." finds the 2.
constexpr int ListDefinitionProperty = QTextFormat::UserProperty + 0x5230;
constexpr int ListIdentityProperty = QTextFormat::UserProperty + 0x5231;

// Qt keeps a QTextList's items in one array that it walks whole for each item it adds, so a list
// of n items took time in the square of n to read. A list read from a file is held as QTextLists of
// at most this many items each, pieces of one list at one level: one identity and one definition,
// numbering on from one another (see sameList).
constexpr int ListPieceItems = 32;

// A number never given out before in this process.
int newListIdentity();

// The levels of `definition` no list uses (`used` false) numbered as the nearest used level above
// them (below, for those above every used one), so that an item moved to one goes on numbered as its
// list is: "1." gives "1." one level down, and "1.1." gives "1.1.1.".
void fillUnusedLevels(ListDefinition& definition, const std::array<bool, ListLevels>& used);

// The list that the list beginning at `first` (its first item) is a level below: the list of the item
// just before it, when that is of a lower level and in the same table cell; null otherwise.
QTextList* listAbove(const QTextBlock& first);

void setListDefinition(QTextListFormat& format, const ListDefinition& definition, int identity);
// The definition kept on `format`, when it has one whose form at the list's level is the one the
// format shows (an edit that changed the list's style leaves the list to Qt's numbering).
std::optional<ListDefinition> listDefinition(const QTextListFormat& format);
int listIdentity(const QTextListFormat& format);
// The level of a list: its indent counted from 0, within the nine levels.
int listLevel(const QTextListFormat& format);
// Whether `a` and `b` are one list at one level: the same QTextList, or pieces of one list of an
// identity (its items numbered on from one piece to the next).
bool sameList(const QTextList* a, const QTextList* b);

// The QTextListFormat::Style that shows a number form at a level (bullets vary by level).
int listStyleOf(int form, int level);
// The number form of a Qt list style; bullets are Bullet.
int numberFormOf(int style);
// `value` in a number form: "3", "iii", "C", "03"; empty for NoNumber.
QString formatNumber(int value, int form);

} // namespace bn::richtext
