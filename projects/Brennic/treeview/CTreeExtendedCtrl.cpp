// CTreeExtendedCtrl: construction, the columns and the column menu's commands.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/ITreeWindow.h"
#include "Brennic/treeview/ScreenTreeMetrics.h"
#include "platform/win/Rand.h"

#include <algorithm>

CTreeExtendedCtrl::CTreeExtendedCtrl(CParams& params, const LanguageTranslator* translator,
                                     std::unique_ptr<ITreeMetrics> metrics)
    : m_params(params), m_pTranslator(translator), m_metrics(metrics ? std::move(metrics) : CreateScreenTreeMetrics())
{
    bn::com::createObject(&m_pTaskTree);
}

ITreeHost& CTreeExtendedCtrl::Host() const
{
    // A single static null host, shared by every control, stands in while none is set, so callers
    // never test for null.
    static NullTreeHost none;
    return m_pHost ? *m_pHost : none;
}

void CTreeExtendedCtrl::SetTreeHost(ITreeHost* host)
{
    m_pHost = host;
}

void CTreeExtendedCtrl::AttachWindow(ITreeWindow* window)
{
    m_pWindow = window;
    // Detaching also forgets the widget pointer. OnSize runs in both cases so the layout follows
    // the new window.
    if (!window) m_pWnd = nullptr;
    OnSize();
}

void CTreeExtendedCtrl::BuildColumnsMenu()
{
    if (m_pWindow) m_pWindow->ColumnsMenuChanged();
}

void CTreeExtendedCtrl::ShowColumnsMenu(TreePoint screen)
{
    BuildColumnsMenu();
    if (m_pWindow) m_pWindow->ShowColumnsMenu(screen);
}

bool CTreeExtendedCtrl::KeyDown(UINT key) const
{
    return m_pWindow && m_pWindow->IsKeyDown(key);
}

void CTreeExtendedCtrl::Invalidate()
{
    if (m_pWindow) m_pWindow->Invalidate();
}

void CTreeExtendedCtrl::PaintNow()
{
    if (m_pWindow) m_pWindow->PaintNow();
}

void CTreeExtendedCtrl::SetMMAttachmentEvents(IMMAttachmentEvents* events)
{
    m_pMMAttachmentEvents = events;
}

void CTreeExtendedCtrl::AddTreeColumn(std::u16string_view caption, LONG width, bool isTree, COLORREF colour,
                                      IBNDrawColumnHandler* handler, DWORD* cookie)
{
    TreeColumn column;
    column.caption = caption;
    column.visible = 1;
    column.isTree = isTree;
    column.colour = colour;
    // The index is taken before push_back, so it is the new column's position.
    if (isTree) m_treeColumn = LONG(m_columns.size());
    if (cookie) {
        // Cookies are drawn until one is neither 0 nor already given, so an add-in removes only its own.
        DWORD drawn = 0;
        auto taken = [this](DWORD c) {
            return std::any_of(m_columns.begin(), m_columns.end(), [c](const TreeColumn& t) { return t.cookie == c; });
        };
        do
            drawn = DWORD(bn::win::rand());
        while (drawn == 0 || taken(drawn));
        column.cookie = drawn;
        *cookie = drawn;
    }
    // The new column starts where the last one ends. For example, a last right edge of 120 and
    // width 40 give left 120 and right 160.
    column.left = m_columns.empty() ? 0 : m_columns.back().right;
    column.width = width;
    column.right = column.left + width;
    if (handler) {
        handler->AddRef();
        // The reference taken by AddRef is released by the deleter when the last copy of the
        // column's handler goes.
        column.handler.reset(handler, [](IBNDrawColumnHandler* h) { h->Release(); });
    }
    m_columns.push_back(std::move(column));
    // A saved column with the same caption overrides the width and visibility just set, and
    // positions are recalculated from here.
    ApplySavedColumn(caption, m_columns.size() - 1);
    BuildColumnsMenu();
}

void CTreeExtendedCtrl::RemoveTreeColumn(DWORD cookie)
{
    if (cookie == 0) return; // built-in columns carry no cookie and are not an add-in's to remove
    auto it =
        std::find_if(m_columns.begin(), m_columns.end(), [cookie](const TreeColumn& c) { return c.cookie == cookie; });
    if (it == m_columns.end()) return;
    const size_t index = size_t(it - m_columns.begin());
    m_columns.erase(it);
    // The tree column index is found again by scanning. The last column marked isTree wins, and 0
    // is used when none is.
    m_treeColumn = 0;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].isTree) m_treeColumn = LONG(i);
    // Columns after the removed one shift left to close the gap.
    RecalcColumnPositions(index);
    BuildColumnsMenu();
    UpdateHScrollBar();
    Invalidate();
}

bool CTreeExtendedCtrl::IsColumnVisible(int index)
{
    return index >= 0 && size_t(index) < m_columns.size() && m_columns[size_t(index)].visible != 0;
}

void CTreeExtendedCtrl::ShowColumn(LONG index, bool show)
{
    if (index < 0 || size_t(index) >= m_columns.size()) return;
    TreeColumn& column = m_columns[size_t(index)];
    if (column.visible == LONG(show)) return;
    column.visible = show ? 1 : 0;
    RecalcColumnPositions(size_t(index));
    UpdateHScrollBar();
    Invalidate();
}

void CTreeExtendedCtrl::RecalcColumnPositions(size_t first)
{
    for (size_t i = first; i < m_columns.size(); ++i) {
        TreeColumn& column = m_columns[i];
        column.left = i == 0 ? 0 : m_columns[i - 1].right;
        // A hidden column takes no width. For example, a hidden column with left 60 and width 30
        // gets right 60, so the next column starts at 60.
        column.right = column.visible == 1 ? column.left + column.width : column.left;
    }
}

void CTreeExtendedCtrl::ShowNumbering(bool show)
{
    ShowColumn(ColumnNumbering, show);
    // The choice is stored in the settings, and the rows are rebuilt to match it.
    m_params.EnumTasks = show ? 1 : 0;
    RefreshTree();
}

LONG CTreeExtendedCtrl::FindSavedColumn(std::u16string_view caption) const
{
    // Linear search; the first saved column with an equal caption wins.
    for (size_t i = 0; i < m_params.Columns.size(); ++i)
        if (m_params.Columns[i].caption == caption) return LONG(i);
    return -1;
}

void CTreeExtendedCtrl::ApplySavedColumn(std::u16string_view caption, size_t index)
{
    const LONG saved = FindSavedColumn(caption);
    if (saved < 0 || index >= m_columns.size()) return;
    m_columns[index].width = m_params.Columns[size_t(saved)].width;
    m_columns[index].visible = m_params.Columns[size_t(saved)].visible;
    RecalcColumnPositions(index);
}

std::u16string CTreeExtendedCtrl::Tr(std::u16string_view key) const
{
    return m_pTranslator ? m_pTranslator->TranslateString(key) : std::u16string(key);
}

std::vector<CTreeExtendedCtrl::ColumnMenuItem> CTreeExtendedCtrl::ColumnMenuItems() const
{
    const std::u16string topics = Tr(u"sTopics");
    std::vector<ColumnMenuItem> items;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption != topics) items.push_back({FirstColumnCommand + UINT(i), m_columns[i].caption});
    return items;
}

bool CTreeExtendedCtrl::onCommand(unsigned id)
{
    // Spelling commands are tried before the column range.
    if (OnSpellingCommand(id)) return true; // the spelling menu's
    if (id < FirstColumnCommand || id > LastColumnCommand) return false;
    const size_t index = id - FirstColumnCommand;
    // An id within 4000..4049 but past the last column is declined.
    if (index >= m_columns.size()) return false;
    ShowColumn(LONG(index), m_columns[index].visible == 0);
    return true;
}

bool CTreeExtendedCtrl::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    if (OnUpdateSpellingCommand(id, state)) return true; // the spelling menu's
    if (id < FirstColumnCommand || id > LastColumnCommand) return false;
    const size_t index = id - FirstColumnCommand;
    if (index >= m_columns.size()) return false;
    const std::u16string topics = Tr(u"sTopics");
    state.checked = m_columns[index].visible != 0;
    // A column captioned with the translated "sTopics" is shown disabled, so it cannot be hidden
    // from the menu.
    state.enabled = m_columns[index].caption != topics;
    return true;
}

COLORREF CTreeExtendedCtrl::ApplyTransparency(COLORREF colour, LONG alpha)
{
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const LONG c = LONG((colour >> shift) & 0xFF);
        // Channels at shifts 0, 8 and 16 are mixed towards white, and the top byte is dropped. For
        // example, c=100 and alpha=128 give 100 + 155*127/255 = 177; alpha 255 keeps c, and alpha
        // 0 gives 255.
        result |= COLORREF(c + (255 - c) * (255 - alpha) / 255) << shift;
    }
    return result;
}
