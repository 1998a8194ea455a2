// The columns of an RTF table. Each row gives its own cell edges (\cellx), and rows need not agree:
// a title row of one cell may stand above a row of three. The grid takes every edge of every row as
// a column boundary, so each cell spans the columns between its own edges, and joins the cells that
// RTF marks as merged across (\clmgf, \clmrg) or down (\clvmgf, \clvmrg).
#pragma once
#include <utility>
#include <vector>

namespace bn::richtext {

struct GridInput {
    int right = -1;  // the cell's right edge in twips from the row's left edge; -1 when the row gives none
    int hmerge = 0;  // 1 first of cells merged across, 2 merged into the cell before
    int vmerge = 0;  // 1 first of cells merged down, 2 merged into the cell above
};

struct GridCell {
    int row = 0, column = 0, rows = 1, columns = 1;
    std::vector<std::pair<int, int>> sources;  // (row, cell) of the input cells shown here, in order
};

struct TableGrid {
    int columns = 1;
    std::vector<int> widths;  // twips per column; empty when the rows give no edges (sized by content)
    std::vector<GridCell> cells;
};

// Past this many columns the cells of each row are laid side by side, one column each.
constexpr int MaxGridColumns = 128;

TableGrid layoutTable(const std::vector<std::vector<GridInput>>& rows);

} // namespace bn::richtext
