#include "Brennic/app/CaptionInkHost.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeGlobals.h"

CTask* CaptionInkHost::GetCurrentTask()
{
    return m_frame.GetView() ? m_frame.GetView()->GetCurrentTask() : nullptr;
}

void CaptionInkHost::SaveCurrentTask()
{
    if (IViewTreeControl* tree = m_frame.GetView() ? m_frame.GetView()->GetTreeWindow() : nullptr)
        tree->SaveCurrentTask();
}

void CaptionInkHost::FireTaskUpdate(LONG taskID)
{
    if (CApplication* app = m_frame.GetView() ? m_frame.GetView()->GetApplication() : nullptr)
        app->FireTaskUpdate(taskID);
}

void CaptionInkHost::EndCaptionEditing()
{
    g_bEditingCaption = false;
    CBrennic_CView* view = m_frame.GetView();
    if (!view) return;
    if (CTreeExtendedCtrl* tree = view->GetTreeExtendedCtrl()) tree->GiveEmptyCaptionText(tree->GetCurrentTask());
    view->RefreshTree();
    if (QWidget* tree = view->TreeArea()) tree->setFocus(Qt::OtherFocusReason);
}

void CaptionInkHost::RepaintTree()
{
    if (m_frame.GetView()) m_frame.GetView()->InvalidateTree();
}

void CaptionInkHost::ShowPrintPreview()
{
    m_frame.Router().executeIfEnabled(cmd::PrintNoteDrawing);
}

QWidget* CaptionInkHost::GetMainWindow()
{
    return &m_frame;
}
