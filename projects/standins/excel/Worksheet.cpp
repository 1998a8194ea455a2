/*
 * Parsing of A1-style references, the palette lookup and the worksheet members that are not
 * inline. parseCell reads one reference from a position that parseCellRect then advances, so
 * together they accept a single cell or a pair of corners. Lookups never insert: an absent cell,
 * width or level reads as nullptr, kDefaultColumnWidth or 0.
 */
#include "standins/excel/Worksheet.h"

#include <algorithm>
#include <array>

namespace bn::standins::excel
{

namespace
{

// The spreadsheet's standard palette, as 0xRRGGBB.
constexpr std::array<uint32_t, 56> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Parses "B5" at `text`; the position after it.
std::optional<std::pair<int, int>> parseCell(std::u16string_view text, size_t& pos)
{
    // Letters count in bijective base 26 with A=1 through Z=26. For example, "AB" gives 1*26+2 =
    // 28, which is column 27 counted from zero. At most four letters are read.
    int64_t column = 0;
    size_t letters = 0;
    while (pos < text.size() && letters < 4) {
        char16_t c = text[pos];
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c < u'A' || c > u'Z') break;
        column = column * 26 + (c - u'A' + 1);
        ++pos;
        ++letters;
    }
    int64_t row = 0;
    size_t digits = 0;
    // At most eight digits are read. A ninth digit is left unread, so pos stops short of the end
    // and parseCellRect refuses the text.
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && digits < 8) {
        row = row * 10 + (text[pos] - u'0');
        ++pos;
        ++digits;
    }
    // For example, "B5" gives (4, 1). Row 0, a missing part, or a cell past XFD (16384) or row
    // 1048576 gives nullopt.
    if (!letters || !digits || column > kMaxColumns || row < 1 || row > kMaxRows) return std::nullopt;
    return std::pair{int(row - 1), int(column - 1)};
}

} // namespace

std::optional<uint32_t> paletteColor(LONG index)
{
    if (index < 1 || index > LONG(kPalette.size())) return std::nullopt;
    const uint32_t rgb = kPalette[size_t(index - 1)];
    // Swaps the red and blue bytes, so a stored 0x123456 is answered as 0x563412.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
}

std::optional<CellRect> parseCellRect(std::u16string_view text)
{
    size_t pos = 0;
    const auto first = parseCell(text, pos);
    if (!first) return std::nullopt;
    auto last = first;
    // Without ':' the single cell serves as both corners.
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        last = parseCell(text, pos);
        if (!last) return std::nullopt;
    }
    // Trailing text of any kind, spaces included, refuses the whole reference.
    if (pos != text.size()) return std::nullopt;
    CellRect rect;
    // Min and max put the corners in order, so "C3:A1" gives the same rectangle as "A1:C3".
    // wholeRows stays false.
    rect.firstRow = std::min(first->first, last->first);
    rect.lastRow = std::max(first->first, last->first);
    rect.firstColumn = std::min(first->second, last->second);
    rect.lastColumn = std::max(first->second, last->second);
    return rect;
}

CellRect spanOf(const CellRect& a, const CellRect& b)
{
    CellRect r;
    r.firstRow = std::min(a.firstRow, b.firstRow);
    r.lastRow = std::max(a.lastRow, b.lastRow);
    r.firstColumn = std::min(a.firstColumn, b.firstColumn);
    r.lastColumn = std::max(a.lastColumn, b.lastColumn);
    r.wholeRows = a.wholeRows || b.wholeRows;
    return r;
}

const Cell* Worksheet::find(int row, int column) const
{
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

double Worksheet::columnWidth(int column) const
{
    auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

bool Worksheet::groupRows(const CellRect& rect)
{
    // Every row is checked before any row changes, so one row already at level 7 leaves the whole
    // rectangle ungrouped.
    for (int row = rect.firstRow; row <= rect.lastRow; ++row)
        if (rowLevel(row) >= kMaxOutlineLevel) return false;
    for (int row = rect.firstRow; row <= rect.lastRow; ++row)
        ++levels_[row];
    return true;
}

int Worksheet::rowLevel(int row) const
{
    auto it = levels_.find(row);
    return it == levels_.end() ? 0 : it->second;
}

} // namespace bn::standins::excel
