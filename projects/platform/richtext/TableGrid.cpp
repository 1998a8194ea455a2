#include "platform/richtext/TableGrid.h"

#include <algorithm>

namespace bn::richtext {

namespace {

constexpr int DefaultCellTwips = 1440;  // a cell beyond the row's last \cellx

// Each row's right edges, growing from left to right whatever the input says.
std::vector<std::vector<int>> edgesOf(const std::vector<std::vector<GridInput>>& rows, bool& anyGiven)
{
    std::vector<std::vector<int>> edges;
    for (const auto& row : rows) {
        std::vector<int> e;
        int last = 0;
        for (const GridInput& cell : row) {
            anyGiven = anyGiven || cell.right >= 0;
            const int right = std::max(cell.right >= 0 ? cell.right : last + DefaultCellTwips, last + 1);
            e.push_back(right);
            last = right;
        }
        edges.push_back(std::move(e));
    }
    return edges;
}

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
        std::fill(here.begin(), here.end(), -1);
        int previous = -1;  // the grid cell of this row's cell before
        for (size_t j = 0; j < rows[r].size(); ++j) {
            const GridInput& in = rows[r][j];
            const int first = byEdges ? (j == 0 ? 0 : columnOf(edges[r][j - 1]) + 1) : int(j);
            const int last = byEdges ? columnOf(edges[r][j]) : int(j);
            if (last >= grid.columns) break;
            const std::pair<int, int> source{int(r), int(j)};
            int target = -1;
            if (in.hmerge == 2 && previous >= 0 && grid.cells[size_t(previous)].row == int(r)) {
                target = previous;
                grid.cells[size_t(target)].columns = last - grid.cells[size_t(target)].column + 1;
            } else if (in.vmerge == 2 && above[size_t(first)] >= 0) {
                GridCell& up = grid.cells[size_t(above[size_t(first)])];
                if (up.column == first && up.column + up.columns - 1 == last && up.row + up.rows == int(r)) {
                    target = above[size_t(first)];
                    ++up.rows;
                }
            }
            if (target < 0) {
                grid.cells.push_back({int(r), first, 1, last - first + 1, {}});
                target = int(grid.cells.size()) - 1;
            }
            grid.cells[size_t(target)].sources.push_back(source);
            for (int c = first; c <= last; ++c) here[size_t(c)] = target;
            previous = target;
        }
        std::swap(above, here);
    }
    return grid;
}

} // namespace bn::richtext
