// The font and transparency of the selected topics (from their dialogs and from the formatting
// bar's boxes) and the per-level fonts page.
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ITopicPropertyDialogs.h"
#include "Brennic/treeview/TreeTaskText.h"

#include <algorithm>

using bn::com::CComPtr;

namespace
{

// Keeps the low 24 bits of a COLORREF (its red, green and blue bytes) and drops the top byte.
constexpr COLORREF kColourBits = 0x00FFFFFF;

} // namespace

// Returns the selected topics, or only the current topic when none are selected, or an empty list
// when neither exists. The references keep each topic alive while events fire in the callers'
// loops.
std::vector<CComPtr<CTask>> CTopicCommands::SelectedTasks()
{
    std::vector<CComPtr<CTask>> tasks;
    for (CTask* task : m_tree.GetSelectedTasks())
        tasks.emplace_back(task);
    if (tasks.empty())
        if (CTask* current = m_tree.GetCurrentTask()) tasks.emplace_back(current);
    return tasks;
}

void CTopicCommands::OnChangeFont()
{
    CTask* current = m_tree.GetCurrentTask();
    if (!m_pDialogs || !current || IsTaskLocked(current) || IsInkCaption(current)) return;
    // A topic without a font of its own starts the dialog from a default TaskFont.
    TaskFont font = current->InternalGetFont() ? *current->InternalGetFont() : TaskFont{};
    COLORREF colour = current->InternalGetForeColor() & kColourBits;
    if (!m_pDialogs->ChooseFont(font, colour)) return;
    // The chosen face name is passed through TaskFontFace before it is stored.
    font.faceName = TaskFontFace(font.faceName.str());
    {
        // However many topics change, one Undo takes them all back.
        UndoGroup group(m_tree.GetTaskTree());
        for (const CComPtr<CTask>& task : SelectedTasks()) {
            // A topic under a lock keeps its font, whatever else is selected with it.
            if (IsTaskLocked(task)) continue;
            const TaskFont* own = task->InternalGetFont();
            // Topics that already carry this font and colour are skipped, so they get no undo
            // record and no event.
            if (own && *own == font && task->InternalGetForeColor() == colour) continue;
            task->SaveChanges(ChangeTopic);
            task->InternalSetFont(font);
            task->InternalSetForeColor(colour);
            task->AddModifyMask(BNUpdateCaption);
            if (m_pApplication) m_pApplication->FireTaskUpdate(task->InternalGetID());
        }
    }
    m_tree.RefreshTree();
}

void CTopicCommands::ApplyToolbarFont(std::u16string_view face, LONG points)
{
    CTask* current = m_tree.GetCurrentTask();
    // A size of zero or less is ignored.
    if (!current || points <= 0) return;
    const TaskFont base = current->InternalGetFont() ? *current->InternalGetFont() : TaskFont{};
    // The screen's vertical dpi converts between points and the stored height.
    const LONG dpi = ModelHook<IScreenInfo>::Get().LogPixelsY();
    // A face box without a selection must not take the face away from the topics.
    const std::u16string newFace = face.empty() ? base.faceName.str() : TaskFontFace(face);
    // When neither the face nor the size differs from the current topic's font, nothing is
    // changed. An empty face box with the same size is one such case.
    if (newFace == base.faceName && points == TaskFontPoints(base.height, dpi)) return;
    // Every attribute other than face and height comes from the current topic's font, so all
    // selected topics receive the current topic's style as well.
    TaskFont font = base;
    font.faceName = newFace;
    font.height = TaskFontHeight(points, dpi);
    {
        UndoGroup group(m_tree.GetTaskTree());
        for (const CComPtr<CTask>& task : SelectedTasks()) {
            // The boxes change text captions only, as the bar's other font switches do.
            if (IsTaskLocked(task) || IsInkCaption(task)) continue;
            if (const TaskFont* own = task->InternalGetFont(); own && *own == font) continue;
            task->SaveChanges(ChangeTopic);
            task->InternalSetFont(font);
            task->AddModifyMask(BNUpdateCaption);
            if (m_pApplication) m_pApplication->FireTaskUpdate(task->InternalGetID());
        }
    }
    m_tree.RefreshTree();
}

void CTopicCommands::OnTransparent()
{
    CTask* current = m_tree.GetCurrentTask();
    if (!m_pDialogs || !current || IsTaskLocked(current)) return;
    int alpha = current->InternalGetAlpha();
    if (!m_pDialogs->ChooseTransparency(alpha)) return;
    // The dialog value is clamped into a byte: 300 becomes 255 and -5 becomes 0.
    const BYTE chosen = BYTE(std::clamp(alpha, 0, 255));
    {
        UndoGroup group(m_tree.GetTaskTree());
        for (const CComPtr<CTask>& task : SelectedTasks()) {
            // Locked topics and topics already at this alpha are left alone.
            if (IsTaskLocked(task) || task->InternalGetAlpha() == chosen) continue;
            task->SaveChanges(ChangeTopic);
            task->InternalSetAlpha(chosen);
            task->AddModifyMask(BNUpdateCaption);
            if (m_pApplication) m_pApplication->FireTaskUpdate(task->InternalGetID());
        }
    }
    m_tree.RefreshTree();
}

void CTopicCommands::OnTopicsLayout()
{
    // Without a dialogs provider this command does nothing.
    if (m_pDialogs) m_pDialogs->ShowTopicFonts();
}
