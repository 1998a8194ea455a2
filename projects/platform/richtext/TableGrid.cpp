#include "platform/richtext/TableGrid.h"

#include <algorithm>

namespace bn::richtext {

namespace {

constexpr int DefaultCellTwips = 1440;  // a cell beyond the row's last \cellx

// Each row's right edges, growing from left to right whatever the input says. A cell merged into
// the one before it may repeat that one's edge (some writers give the merged part no width of its
// own): it then adds no column. Any other cell gets at least one twip, so its text has a place.
std::vector<std::vector<int>> edgesOf(const std::vector<std::vector<GridInput>>& rows, bool& anyGiven)
{
    std::vector<std::vector<int>> edges;
    for (const auto& row : rows) {
        std::vector<int> e;
        int last = 0;
        for (const GridInput& cell : row) {
            anyGiven = anyGiven || cell.right >= 0;
            const int least = cell.hmerge == 2 && !e.empty() ? last : last + 1;
            const int right = std::max(cell.right >= 0 ? cell.right : last + DefaultCellTwips, least);
            e.push_back(right);
            last = right;
        }
        edges.push_back(std::move(e));
    }
    return edges;
}

// One cell of a row as the grid shows it: an input cell with the cells merged across into it.
struct RowCell {
    int first = 0, last = 0;  // its columns
    int vmerge = 0;           // of its first input cell
    std::vector<int> inputs;  // the input cells, in order
};

} // namespace

TableGrid layoutTable(const std::vector<std::vector<GridInput>>& rows)
{
    TableGrid grid;
    bool anyGiven = false;
    const std::vector<std::vector<int>> edges = edgesOf(rows, anyGiven);
    std::vector<int> bounds;
    for (const auto& e : edges) bounds.insert(bounds.end(), e.begin(), e.end());
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    const bool byEdges = anyGiven && !bounds.empty() && bounds.size() <= size_t(MaxGridColumns);
    if (byEdges) {
        grid.columns = int(bounds.size());
        int left = 0;
        for (int b : bounds) {
            grid.widths.push_back(b - left);
            left = b;
        }
    } else {
        for (const auto& row : rows) grid.columns = std::max(grid.columns, int(row.size()));
    }
    auto columnOf = [&](int edge) { return int(std::lower_bound(bounds.begin(), bounds.end(), edge) - bounds.begin()); };

    // Which grid cell covers each column of the row before, for cells merged down into it.
    std::vector<int> above(size_t(grid.columns), -1), here(size_t(grid.columns), -1);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Cells merged across join the cell before them first, so that a cell merged down finds
        // the whole of the cell above, however many parts each row writes it in.
        std::vector<RowCell> cells;
        for (size_t j = 0; j < rows[r].size(); ++j) {
            const GridInput& in = rows[r][j];
            const int first = byEdges ? (j == 0 ? 0 : columnOf(edges[r][j - 1]) + 1) : int(j);
            const int last = byEdges ? columnOf(edges[r][j]) : int(j);
            if (last >= grid.columns) break;
            if (in.hmerge == 2 && !cells.empty()) {
                cells.back().last = std::max(cells.back().last, last);
                cells.back().inputs.push_back(int(j));
            } else {
                cells.push_back({first, last, in.vmerge, {int(j)}});
            }
        }
        std::fill(here.begin(), here.end(), -1);
        for (const RowCell& cell : cells) {
            int target = -1;
            if (cell.vmerge == 2 && above[size_t(cell.first)] >= 0) {
                GridCell& up = grid.cells[size_t(above[size_t(cell.first)])];
                if (up.column == cell.first && up.column + up.columns - 1 == cell.last && up.row + up.rows == int(r)) {
                    target = above[size_t(cell.first)];
                    ++up.rows;
                }
            }
            if (target < 0) {
                grid.cells.push_back({int(r), cell.first, 1, cell.last - cell.first + 1, {}});
                target = int(grid.cells.size()) - 1;
            }
            for (int j : cell.inputs) grid.cells[size_t(target)].sources.push_back({int(r), j});
            for (int c = cell.first; c <= cell.last; ++c) here[size_t(c)] = target;
        }
        std::swap(above, here);
    }
    return grid;
}

} // namespace bn::richtext
