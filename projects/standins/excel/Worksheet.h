// The spreadsheet stand-in's document: one sheet of cells with their text, font, fill, comment and
// hyperlink, column widths and row outline levels. Rows and columns count from 0 here; the object
// model's "A1" is row 0, column 0.
#pragma once
#include "platform/com/Types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace bn::standins::excel
{

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Outline levels a row can be grouped to.
constexpr int kMaxOutlineLevel = 7;
constexpr double kDefaultColumnWidth = 8.43;

// Underline styles as the object model numbers them.
constexpr LONG xlUnderlineStyleNone = -4142;
constexpr LONG xlUnderlineStyleSingle = 2;
constexpr LONG xlUnderlineStyleDouble = -4119;
constexpr LONG xlUnderlineStyleSingleAccounting = 4;
constexpr LONG xlUnderlineStyleDoubleAccounting = 5;
// Colour indexes that mean "no colour".
constexpr LONG xlColorIndexNone = -4142;
constexpr LONG xlColorIndexAutomatic = -4105;

// The colour (0x00BBGGRR) of a palette index 1..56; nullopt for any other index.
std::optional<uint32_t> paletteColor(LONG index);

struct CellFont {
    std::u16string name = u"Calibri";
    double size = 11;
    std::optional<uint32_t> color; // 0x00BBGGRR; none: automatic
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    LONG underline = xlUnderlineStyleNone;
    bool operator==(const CellFont&) const = default;
};

// A comment's text and the size of its box in points.
struct CellComment {
    std::u16string text;
    double width = 96;
    double height = 55.5;
};

struct CellLink {
    std::u16string address;
};

struct Cell {
    std::u16string text;
    CellFont font;
    std::optional<uint32_t> fill; // 0x00BBGGRR
    std::shared_ptr<CellComment> comment;
    std::optional<CellLink> link;
};

// A rectangle of cells, both corners included.
struct CellRect {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool wholeRows = false; // every column of the rows
};

// "B5" or "A1:J1" (letters without regard to case). nullopt for anything else and for cells
// beyond the sheet's last row or column.
std::optional<CellRect> parseCellRect(std::u16string_view text);
// The smallest rectangle holding both.
CellRect spanOf(const CellRect& a, const CellRect& b);

class Worksheet
{
  public:
    using Cells = std::map<std::pair<int, int>, Cell>; // (row, column) in row order

    // The cell, made empty when it was not there yet.
    Cell& cell(int row, int column) { return cells_[{row, column}]; }
    const Cell* find(int row, int column) const;
    const Cells& cells() const { return cells_; }

    // Calls `f(Cell&)` for every cell of `rect`; for whole rows only for the cells they hold.
    template <class F> void forEach(const CellRect& rect, F&& f);

    void setColumnWidth(int column, double width) { widths_[column] = width; }
    double columnWidth(int column) const;
    const std::map<int, double>& columnWidths() const { return widths_; }

    // Groups every row of the rect one level deeper; false, changing nothing, when one of them is
    // at the deepest level already.
    bool groupRows(const CellRect& rect);
    int rowLevel(int row) const;
    const std::map<int, int>& rowLevels() const { return levels_; }

  private:
    Cells cells_;
    std::map<int, double> widths_;
    std::map<int, int> levels_;
};

template <class F> void Worksheet::forEach(const CellRect& rect, F&& f)
{
    if (rect.wholeRows) {
        for (auto it = cells_.lower_bound({rect.firstRow, 0}); it != cells_.end() && it->first.first <= rect.lastRow;
             ++it)
            f(it->second);
        return;
    }
    for (int row = rect.firstRow; row <= rect.lastRow; ++row)
        for (int column = rect.firstColumn; column <= rect.lastColumn; ++column)
            f(cell(row, column));
}

} // namespace bn::standins::excel
