/*
 * Acts as the drop site for the template and picture panes of the main window. The constructor
 * hands the frame two makers, so each pane exists only once its bar builds it; the QPointer fields
 * stay null until then. Template drags use IsTopicTree, HighlightAt and SelectAt, which take a y
 * in the dragged-over window, map it into the topic tree's viewport and pick the topic under it.
 * Picture drops use TargetOf to tell the notes text from an ink control. The picture then goes to
 * the panes' dispatcher or to the notes pane's ink control.
 */
#include "Brennic/app/CMainFrameLibrary.h"

#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "platform/ui/DockBar.h"

#include <QAbstractScrollArea>

namespace
{

// True when `window` is `ancestor` or lies inside it.
bool IsWithin(const QWidget* ancestor, const QWidget* window)
{
    // A null on either side gives false, so a tree or editor that does not exist yet matches
    // nothing.
    return ancestor && window && (ancestor == window || ancestor->isAncestorOf(window));
}

} // namespace

CMainFrameLibrary::CMainFrameLibrary(CMainFrame& frame, CFramePanes& panes, InsertDocument insert,
                                     const QString& templatesBase, const QString& imagesRoot)
    : QObject(&frame), m_frame(frame), m_panes(panes), m_insert(std::move(insert)), m_templatesBase(templatesBase),
      m_imagesRoot(imagesRoot)
{
    // The pane is made without a parent because the docking bar takes it over.
    frame.SetPaneFactory(cmd::TemplateBar, [this] {
        m_templates = new CTemplateBar(nullptr, m_templatesBase);
        m_templates->SetInsertDocument(m_insert);
        m_templates->SetDropSite(this);
        return static_cast<QWidget*>(m_templates);
    });
    frame.SetPaneFactory(cmd::PictureBar, [this] {
        m_pictures = new CNotesImageDialog(nullptr, m_imagesRoot);
        m_pictures->SetDropSite(this);
        return static_cast<QWidget*>(m_pictures);
    });
}

CTemplateBar* CMainFrameLibrary::TemplateBar()
{
    // BuildPane makes the pane only while it is still due, so later calls return the same pane.
    m_frame.BuildPane(cmd::TemplateBar);
    return m_templates;
}

CNotesImageDialog* CMainFrameLibrary::PictureLibrary()
{
    m_frame.BuildPane(cmd::PictureBar);
    return m_pictures;
}

CTreeExtendedCtrl* CMainFrameLibrary::Tree() const
{
    CBrennic_CView* view = m_frame.GetView();
    return view ? dynamic_cast<CTreeExtendedCtrl*>(view->GetTreeCtrl()) : nullptr;
}

int CMainFrameLibrary::TreeY(QWidget* window, int y) const
{
    // The tree's client area is its scroll area's viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(Tree()->Window());
    // Falls back to the tree's own window when that window is not a scroll area; callers reach
    // this only after IsTopicTree found a tree.
    QWidget* client = area ? area->viewport() : Tree()->Window();
    // Maps through screen coordinates. For example, window top at screen 200 and viewport top at
    // screen 150 turn y 40 into 90.
    return client->mapFromGlobal(window->mapToGlobal(QPoint(0, y))).y();
}

bool CMainFrameLibrary::IsTopicTree(QWidget* window)
{
    CTreeExtendedCtrl* tree = Tree();
    return tree && IsWithin(tree->Window(), window);
}

void CMainFrameLibrary::HighlightAt(QWidget* window, int y)
{
    if (IsTopicTree(window)) Tree()->SetCurrentTaskAtY(TreeY(window, y));
}

bool CMainFrameLibrary::SelectAt(QWidget* window, int y)
{
    if (!IsTopicTree(window)) return false;
    CTreeExtendedCtrl* tree = Tree();
    CTask* task = tree->SetCurrentTaskAtY(TreeY(window, y));
    if (!task) return false;
    tree->SelectTask(task, false);
    return true;
}

IPictureDropSite::Target CMainFrameLibrary::TargetOf(QWidget* window)
{
    // The editor is tested first; the parent walk then counts a drop on any child of an ink
    // control.
    if (IsWithin(m_panes.Dispatcher().GetRtfEditorWindow(), window)) return Target::NotesText;
    for (QWidget* w = window; w; w = w->parentWidget())
        if (dynamic_cast<CInkControl*>(w)) return Target::Ink; // the notes pane's or a caption's
    return Target::None;
}

void CMainFrameLibrary::InsertPictureIntoNotes(const QString& path)
{
    m_panes.Dispatcher().InsertPictureIntoNotes(path);
}

bool CMainFrameLibrary::DropPicture(const QPoint& point, const QImage& picture, bool background)
{
    CTopicNotes* notes = m_panes.Notes();
    CInkControl* ink = notes ? notes->InkControl() : nullptr;
    // Fails while the notes pane is not yet made or has no ink control.
    if (!ink) return false;
    ink->DropPicture(point.x(), point.y(), picture, background);
    return true;
}
