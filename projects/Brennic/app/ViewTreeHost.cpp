/*
 * Carries the tree control's requests to the main frame; each call looks up the frame's current
 * view and application anew and does nothing where either is missing. Commands pass through
 * SendCommand, which asks the router's update before executing, and topic notifications become the
 * application's automation events. The notes bar calls act on the frame's auto-hide manager.
 */
#include "Brennic/app/ViewTreeHost.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFormattingBar.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/panes/CBNManageAttachmentsDlg.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/AutoHide.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/Prompts.h"

CApplication* ViewTreeHost::Application() const
{
    return m_frame.GetView() ? m_frame.GetView()->GetApplication() : nullptr;
}

CTask* ViewTreeHost::CurrentTask() const
{
    return m_frame.GetView() ? m_frame.GetView()->GetCurrentTask() : nullptr;
}

bn::ui::DockBar* ViewTreeHost::NotesBar() const
{
    return m_frame.Bar(cmd::NotesBar);
}

void ViewTreeHost::NotifyTaskUpdated()
{
    // Skipped while the global caption-edit flag is set, so the view is not refreshed under an
    // open caption editor.
    if (!g_bEditingCaption && m_frame.GetView()) m_frame.GetView()->NotifyTaskUpdated();
}

void ViewTreeHost::NotifyTaskMoved()
{
    CApplication* app = Application();
    // Reports the current topic, not the selection; nothing fires without one.
    if (CTask* current = CurrentTask(); current && app) app->FireTaskMove(current->InternalGetID());
}

void ViewTreeHost::NotifyBeginTaskEdit()
{
    CApplication* app = Application();
    if (!app || !m_frame.GetView()) return;
    const std::vector<CTask*> selected = m_frame.GetView()->GetSelectedTasks();
    // Only the first selected topic is reported; with no selection nothing fires.
    if (!selected.empty()) app->FireBeginTaskEdit(selected.front()->InternalGetID());
}

void ViewTreeHost::UpdateFontControls()
{
    if (CFormattingBar* bar = m_frame.FormattingBar()) {
        bar->UpdateControls();
        bar->UpdateColorButtons();
    }
}

void ViewTreeHost::OnCheck()
{
    SendCommand(cmd::Check);
}

void ViewTreeHost::OnDeleteTopic()
{
    SendCommand(cmd::DeleteTopic);
}

void ViewTreeHost::OnFontBold()
{
    SendCommand(cmd::FontBold);
}

void ViewTreeHost::OnFontItalic()
{
    SendCommand(cmd::FontItalic);
}

void ViewTreeHost::OnFontUnderline()
{
    SendCommand(cmd::FontUnderline);
}

void ViewTreeHost::SendCommand(UINT id)
{
    // Only what the menu item would do: a disabled command stays undone.
    bn::ui::CommandRouter& router = m_frame.Router();
    if (router.update(id).enabled) router.execute(id);
}

void ViewTreeHost::FireBeginTaskEdit(LONG taskID)
{
    if (CApplication* app = Application()) app->FireBeginTaskEdit(taskID);
}

void ViewTreeHost::FireTaskUpdate(LONG taskID)
{
    if (CApplication* app = Application()) app->FireTaskUpdate(taskID);
}

void ViewTreeHost::OpenHyperlink(CTask* task)
{
    // Without a view the hyperlink opens with a null tree area.
    CTreeExtendedCtrl::OpenTaskHyperlink(m_frame.GetView() ? m_frame.GetView()->TreeArea() : nullptr, task);
}

void ViewTreeHost::ShowAttachments(CTask* task, IMMAttachmentEvents* mmEvents)
{
    if (!task) return;
    // `keep` holds a reference that the change callback copies, so the topic stays alive as long
    // as the callback does.
    bn::com::CComPtr<CTask> keep(task);
    RunManageAttachmentsDialog(m_frame.GetView() ? m_frame.GetView()->TreeArea() : nullptr, task, mmEvents,
                               [this, keep] { OnAttachmentsChanged(keep); });
}

void ViewTreeHost::OnAttachmentsChanged(CTask* task)
{
    if (!task) return;
    // The topic is marked with its attachments change before any event goes out.
    task->AddModifyMask(BNUpdateAttachmentsEport);
    if (CApplication* app = Application()) {
        // The connected adapter hears of the change; without one the flag keeps the document modified.
        app->FireTaskUpdate(task->InternalGetID());
        app->SetModifiedFlag(true);
    }
    // The tree is redrawn whether or not an application is present.
    if (m_frame.GetView()) m_frame.GetView()->InvalidateTree();
}

bool ViewTreeHost::HasNotesBar()
{
    return NotesBar() != nullptr;
}

bool ViewTreeHost::IsNotesBarAutoHidden()
{
    bn::ui::DockBar* bar = NotesBar();
    // False when the frame has no notes bar.
    return bar && m_frame.AutoHideBars().isAutoHidden(bar);
}

void ViewTreeHost::SetNotesBarAutoHidden(bool hidden)
{
    if (bn::ui::DockBar* bar = NotesBar()) m_frame.AutoHideBars().setAutoHide(bar, hidden);
}

void ViewTreeHost::CancelNotesBarMode()
{
    m_frame.AutoHideBars().slideIn();
}
