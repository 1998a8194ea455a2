#include "Brennic/treeview/TreePainter.h"

#include "Brennic/core/CParams.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/CaptionWrap.h"
#include "Brennic/treeview/TreeFonts.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreeIcons.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "platform/ui/WinPaint.h"
#include "platform/win/DcHandle.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

using bn::ui::fillWinRect;
using bn::ui::lineTo;
using bn::ui::toQColor;

namespace
{

class Painting
{
  public:
    Painting(QPainter& painter, QSize client, CTreeExtendedCtrl& ctrl)
        : p(painter), ctrl(ctrl), columns(ctrl.TreeColumns()), rows(ctrl.Rows()), width(client.width()),
          height(client.height()), sx(ctrl.ScrollX()), sy(ctrl.ScrollY())
    {
    }

    void Run();

  private:
    void ColumnBackgrounds(bool frameMode);
    void Band(size_t row, const QColor& colour);
    void Rows();
    // `banded`: the row keeps its band (selected, current or drop target); `inverted`: its caption is
    // drawn inverted on the band (selected or current).
    void Row(size_t index, bool banded, bool inverted);
    void Caption(CTask* task, LONG x, LONG top, bool inverted);
    void SpellingMarks(CTask* task, LONG origin, LONG top);
    void Stem(CTask* task);
    void Cell(CTask* task, size_t column, const tagRECT& cell);
    void NumberCell(CTask* task, const tagRECT& cell);
    void Headers();
    void Icon(const QImage& icon, LONG x, LONG y) { p.drawImage(QPoint(x, y), icon); }
    QRect TreeClip() const { return bn::ui::winRect(treeLeft, 0, treeRight, height); }
    // The row of `task` when it is on screen, else -1.
    LONG OnScreen(const CTask* task) const
    {
        for (size_t i = first; task && i < last; ++i)
            if (rows[i] == task) return LONG(i);
        return -1;
    }

    QPainter& p;
    CTreeExtendedCtrl& ctrl;
    const std::vector<TreeColumn>& columns;
    const std::vector<bn::com::CComPtr<CTask>>& rows;
    const int width, height;
    const LONG sx, sy;
    LONG treeLeft = 0, treeRight = 0;
    bool treeVisible = false;
    size_t first = 0, last = 0; // the rows on screen: [first, last)
    std::vector<bool> selected; // of the rows on screen
};

void Painting::Run()
{
    const LONG treeIndex = ctrl.TreeColumnIndex();
    if (size_t(treeIndex) < columns.size()) {
        const TreeColumn& tree = columns[size_t(treeIndex)];
        treeLeft = tree.left - sx;
        treeRight = tree.right - 1 - sx;
        treeVisible = tree.visible != 0;
    }
    // Rows are in y order: the first on screen is the first whose bottom reaches the top. While the
    // rows are not rebuilt they are not painted either: they may show topics that went away.
    if (ctrl.IsRedrawDisabled()) {
        fillWinRect(p, 0, 0, width, height, toQColor(g_brushTreeBack));
        ColumnBackgrounds(false);
        ColumnBackgrounds(true);
        Headers();
        return;
    }
    first = size_t(std::lower_bound(rows.begin(), rows.end(), sy,
                                    [](const auto& row, LONG y) { return row->GetLayout().rowRect.bottom < y; }) -
                   rows.begin());
    last = first;
    while (last < rows.size() && rows[last]->GetLayout().rowRect.top - sy <= height)
        ++last;
    selected.assign(last - first, false);
    for (LONG row : ctrl.SelectedRows())
        if (size_t(row) >= first && size_t(row) < last) selected[size_t(row) - first] = true;

    fillWinRect(p, 0, 0, width, height, toQColor(g_brushTreeBack));
    ColumnBackgrounds(false);
    if (const LONG drop = OnScreen(ctrl.GetDropTask()); drop >= 0) Band(size_t(drop), toQColor(g_brushDropRow));
    for (LONG row : ctrl.SelectedRows())
        if (size_t(row) >= first && size_t(row) < last) Band(size_t(row), toQColor(g_brushSelectedRow));
    if (const LONG current = OnScreen(ctrl.GetCurrentTask()); current >= 0) {
        const tagRECT& r = rows[size_t(current)]->GetLayout().rowRect;
        bn::ui::frameWinRect(p, 0, r.top - sy, width, r.bottom - sy, toQColor(g_brushCurrentFrame));
        fillWinRect(p, 0, r.top - sy + 1, width, r.bottom - sy - 1, toQColor(g_brushSelectedRow));
    }
    ColumnBackgrounds(true);
    Rows();
    Headers();
}

void Painting::ColumnBackgrounds(bool frameMode)
{
    const QColor pen = toQColor(g_penColumns);
    const QColor frame = toQColor(g_brushColumnFrame);
    LONG prev = 0;
    QColor fill = toQColor(g_brushTreeBack);
    auto draw = [&](LONG left, LONG right) {
        if (frameMode)
            bn::ui::frameWinRect(p, left, 0, right, height, frame);
        else
            bn::ui::winRectangle(p, left, 0, right, height, pen, fill);
    };
    for (const TreeColumn& column : columns) {
        fill = toQColor(column.isTree ? g_brushTreeBack : column.colour);
        draw(prev - sx, column.right - sx);
        prev = column.right - 1; // neighbouring outlines overlap
    }
    draw(prev - sx, width); // the strip right of the last column, like the last column
}

void Painting::Band(size_t row, const QColor& colour)
{
    const tagRECT& r = rows[row]->GetLayout().rowRect;
    fillWinRect(p, 0, r.top - sy, width, r.bottom - sy, colour);
}

void Painting::Rows()
{
    p.setPen(toQColor(g_penRows));
    // Stems of expanded topics above the screen that reach down into it: the first row's ancestors.
    if (treeVisible && first < last) {
        p.setClipRect(TreeClip());
        for (CTask* a = rows[first]->InternalGetParentTask(); a; a = a->InternalGetParentTask())
            Stem(a);
        p.setClipping(false);
    }
    CTask* current = ctrl.GetCurrentTask();
    CTask* drop = ctrl.GetDropTask();
    for (size_t i = first; i < last; ++i) {
        CTask* task = rows[i];
        const bool inverted = selected[i - first] || task == current;
        Row(i, inverted || task == drop, inverted);
    }
    p.setClipping(false);
}

void Painting::Row(size_t index, bool banded, bool inverted)
{
    CTask* task = rows[index];
    const CTask::Layout& layout = task->GetLayout();
    const LONG top = layout.rowRect.top - sy, bottom = layout.rowRect.bottom - sy;
    for (size_t c = 0; c < columns.size(); ++c)
        Cell(task, c, {columns[c].left - sx, top, columns[c].right - 1 - sx, bottom});
    p.setClipRect(TreeClip());
    if (!banded) {
        const COLORREF back =
            CTreeExtendedCtrl::ApplyTransparency(task->InternalGetBackColor(), task->InternalGetAlpha());
        fillWinRect(p, treeLeft + 1 + layout.rowRect.left, top, treeRight, bottom, toQColor(back));
    }
    if (!treeVisible) return;
    const LONG x = treeLeft + layout.rowRect.left;
    if (layout.depth != 0) lineTo(p, x + 10, (top + bottom) / 2, x - 12, (top + bottom) / 2, toQColor(g_penTreeLines));
    p.setClipRect(bn::ui::winRect(x, 0, treeRight, height), Qt::IntersectClip);
    Caption(task, x, top, inverted);
    Stem(task);
}

void Painting::Caption(CTask* task, LONG x, LONG top, bool inverted)
{
    const CTask::Layout& layout = task->GetLayout();
    if (IsInkCaption(task)) {
        LONG handle = 0;
        task->get_TabletBitmapHandle(&handle);
        const QImage* ink = bn::win::bitmapHandles().get<QImage>(uint32_t(handle));
        if (!ink) return;
        // On a selected or current row the ink is combined with the band, so the strokes show on it.
        if (inverted) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        const LONG treeWidth = treeRight + 1 - treeLeft;
        p.drawImage(QPoint(x + 18, top), *ink, QRect(0, 0, treeWidth, task->GetRowHeight()));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    const ShownCaption name(task->InternalGetName().view());
    if (name.view().empty()) return;
    const TaskFont* font = task->InternalGetFont();
    const CaptionLayout wrapped =
        WrapCaption(ctrl.Metrics(), font, name.view(), layout.rowRect.right - layout.rowRect.left);
    const COLORREF fore = task->InternalGetForeColor();
    const QFont qfont = ToQFont(font);
    const LONG origin = x + CTreeExtendedCtrl::Indent;
    p.save();
    p.setClipRect(bn::ui::winRect(origin, top, origin + layout.rowRect.right - layout.rowRect.left,
                                  top + layout.rowRect.bottom - layout.rowRect.top),
                  Qt::IntersectClip);
    p.setFont(qfont);
    p.setPen(toQColor(inverted ? (fore ^ 0xFFFFFF) : fore));
    const int ascent = QFontMetrics(qfont).ascent();
    for (size_t i = 0; i < wrapped.lines.size(); ++i) {
        const LONG lineTop = top + LONG(i) * wrapped.lineHeight;
        if (lineTop > height) break;
        p.drawText(QPoint(origin, lineTop + ascent),
                   QString::fromStdU16String(LineText(name.view(), wrapped.lines[i])));
    }
    p.restore();
    if (ctrl.Params().EnableSpellChecking) SpellingMarks(task, origin, top);
}

// A wavy line under each marked word: one pixel wide, rising and falling by one pixel around the
// mark's bottom over four pixels, from the word's left to its right (end excluded).
void Painting::SpellingMarks(CTask* task, LONG origin, LONG top)
{
    static constexpr int wave[4] = {1, 0, -1, 0};
    QPolygon points;
    for (const SpellMark& mark : ctrl.PaintedSpellMarks(task)) {
        const LONG y = top + mark.bottom;
        for (LONG x = mark.left; x < mark.right; ++x)
            points << QPoint(int(origin + x), int(y + wave[(x - mark.left) % 4]));
    }
    if (points.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(toQColor(g_penSpelling), 1));
    p.drawPoints(points);
    p.restore();
}

// The expand button and, when expanded, the stem down to the middle of the last visible child.
void Painting::Stem(CTask* task)
{
    if (!task->InternalHasSubtasks()) return;
    const CTask::Layout& layout = task->GetLayout();
    const LONG bx = treeLeft + layout.hitRect.left, by = layout.hitRect.top - sy;
    const TreeIcons& icons = TreeIcons::Get();
    if (!task->IsCollapsed()) {
        lineTo(p, bx + 5, by + 5, bx + 5, layout.childrenConnectorY - sy, toQColor(g_penTreeLines));
        Icon(icons.Minus(), bx, by);
    } else {
        Icon(icons.Plus(), bx, by);
    }
}

void Painting::Cell(CTask* task, size_t index, const tagRECT& cell)
{
    const TreeColumn& column = columns[index];
    if (column.visible == 0) return;
    const LONG iconY = (cell.top + cell.bottom) / 2 - 8;
    const LONG centre = (column.left + column.right) / 2;
    const LONG iconX = centre - sx - 8;
    p.save();
    p.setClipRect(bn::ui::winRect(cell.left, cell.top, cell.right, cell.bottom));
    if (column.handler) {
        // The handler draws with our painter through a device-context handle valid for this call.
        p.save();
        bn::win::ScopedDcHandle dc(&p);
        column.handler->OnDrawItem(task, cell, dc.id());
        p.restore();
    }
    const TreeIcons& icons = TreeIcons::Get();
    switch (LONG(index)) {
    case CTreeExtendedCtrl::ColumnPriority:
        if (const LONG priority = PriorityOf(task); priority > 0 && priority < TreeIcons::PriorityCount)
            Icon(icons.Priority(int(priority)), iconX, iconY);
        break;
    case CTreeExtendedCtrl::ColumnDone:
        if (const LONG percent = PercentOf(task); percent >= 0)
            Icon(icons.Percent(int(std::min(percent / 5, LONG(TreeIcons::PercentCount - 1)))), iconX, iconY);
        break;
    case CTreeExtendedCtrl::ColumnNumbering:
        NumberCell(task, cell);
        break;
    case CTreeExtendedCtrl::ColumnNote: {
        const bool text = NoteHasText(task), ink = NoteHasInk(task);
        const LONG n = (text ? 2 : 0) + (ink ? 1 : 0);
        // One icon is centred; two stand side by side, the text icon left, 2 pixels apart.
        if (text) Icon(icons.TextNote(), centre - 8 * n + 8 - sx, iconY);
        if (ink) Icon(icons.InkNote(), centre + 5 * n - 13 - sx, iconY);
        break;
    }
    case CTreeExtendedCtrl::ColumnLink:
        if (TaskHyperlink(task).Length() != 0) Icon(icons.Link(), iconX, iconY);
        break;
    case CTreeExtendedCtrl::ColumnAttachment: {
        LONG count = 0;
        if (ctrl.MMAttachmentMode()) {
            if (CMMAttachments* records = task->InternalMMAttachmentsIfAny(); records && ctrl.MMAttachmentEvents())
                records->Count(&count);
        } else if (CAttachments* attachments = task->InternalAttachmentsIfAny()) {
            attachments->Count(&count);
        }
        if (count != 0) Icon(icons.Attachment(), (column.left + column.right - 16) / 2 - sx, iconY);
        break;
    }
    default:
        break;
    }
    p.restore();
}

void Painting::NumberCell(CTask* task, const tagRECT& cell)
{
    const std::u16string& label = task->GetLayout().numbering;
    if (label.empty()) return;
    TaskFont plain = task->InternalGetFont() ? *task->InternalGetFont() : TaskFont{};
    plain.weight = TaskFont::Normal;
    plain.italic = plain.underline = plain.strikeOut = 0;
    const QFont font = ToQFont(&plain);
    const QFontMetrics metrics(font);
    p.setFont(font);
    p.setPen(Qt::black);
    const LONG top = cell.top + (cell.bottom - cell.top - metrics.height()) / 2;
    p.drawText(QPoint(cell.left + 20, top + metrics.ascent()), QString::fromStdU16String(label));
}

void Painting::Headers()
{
    const QColor fill = toQColor(g_brushHeader), light(Qt::white), shadow = toQColor(g_headerShadow);
    const QFont font = HeaderFont();
    const int ascent = QFontMetrics(font).ascent();
    p.setFont(font);
    LONG prev = 0;
    for (const TreeColumn& column : columns) {
        const LONG left = prev - sx, right = column.right - sx;
        fillWinRect(p, left, 0, right, CTreeExtendedCtrl::HeaderHeight, fill);
        bn::ui::draw3dWinRect(p, left, 0, right, CTreeExtendedCtrl::HeaderHeight, light, shadow);
        p.setPen(Qt::black);
        if (right > left) p.drawText(QPoint(left + 5, 1 + ascent), QString::fromStdU16String(column.caption));
        prev = column.right;
    }
    fillWinRect(p, prev - sx, 0, width, CTreeExtendedCtrl::HeaderHeight, fill);
    bn::ui::draw3dWinRect(p, prev - sx, 0, width, CTreeExtendedCtrl::HeaderHeight, light, shadow);
}

} // namespace

void TreePainter::Paint(QPainter& painter, QSize client, CTreeExtendedCtrl& ctrl)
{
    Painting(painter, client, ctrl).Run();
}
