// The main view's print commands: the map's print preview after the print options, the preview of
// the selected topics, and the print of the selected topics' notes drawings.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/panes/CPrintPreviewDialog.h"
#include "Brennic/panes/CPrintingOptionsDialog.h"

namespace
{

std::vector<bn::com::CComPtr<ITask>> References(const std::vector<CTask*>& tasks)
{
    std::vector<bn::com::CComPtr<ITask>> list;
    for (CTask* task : tasks)
        if (task) list.emplace_back(task);
    return list;
}

} // namespace

bool CBrennic_CView::CanPrint() const
{
    return m_treeCtrl && m_treeCtrl->GetTaskTree();
}

void CBrennic_CView::RunPrintPreview(QWidget* parent, bool selectedOnly, bool notes, bool text)
{
    if (notes && m_treeWindow) m_treeWindow->DrawNotesPictures();
    CPrintPreviewDialog preview(parent);
    preview.m_bSelectedOnly = selectedOnly;
    preview.m_bPrintNotes = notes;
    preview.m_bPrintTopicText = text;
    preview.SetTopics(m_treeCtrl->GetTaskTree(), References(GetSelectedTasks()));
    preview.exec();
}

void CBrennic_CView::OnPrintPreview()
{
    if (!CanPrint()) return;
    CPrintingOptionsDialog options(window());
    options.SetSelectionAvailable(GetCurrentTask() != nullptr);
    if (options.exec() != QDialog::Accepted) return;
    RunPrintPreview(window(), options.GetPrintAll() == 0, options.GetPrintTopicNotes(), options.GetPrintTopicText());
}

void CBrennic_CView::OnPrintPreviewSelected()
{
    // Topic text and notes as the options dialog starts them: both printed.
    if (CanPrint()) RunPrintPreview(nullptr, true, true, true);
}

void CBrennic_CView::OnPrintNoteDrawing()
{
    if (!CanPrint()) return;
    if (m_treeWindow) m_treeWindow->SaveCurrentTask(); // the pane's pending edits first
    RunPrintPreview(window(), true, true, false);
}
