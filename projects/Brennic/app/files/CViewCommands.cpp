#include "Brennic/app/files/CViewCommands.h"

#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFormattingBar.h"
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/files/CColumnCommands.h"
#include "Brennic/app/files/FileCommandParts.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeGlobals.h"

CViewCommands::CViewCommands(CBrennic_CApp& theApp, CMainFrame& frame, CApplication& app)
    : m_theApp(theApp), m_frame(frame)
{
    CBrennic_CView* view = frame.GetView();
    m_pTree = dynamic_cast<CTreeExtendedCtrl*>(view->GetTreeCtrl());
    if (!m_pTree && g_pParams) {
        m_ownTree = std::make_unique<CTreeExtendedCtrl>(*g_pParams, g_pTranslator);
        m_pTree = m_ownTree.get();
        QWidget* widget = m_pTree->Create(view);
        g_pTreeCtrl = m_pTree;
        g_pParams->TreeCtrl = m_pTree;
        view->SetTreeControl(widget, m_pTree, m_pTree, this);
    }
    m_files = std::make_unique<CFileCommands>(app, m_pTree, *this, ProgramFileCommandParts());
    if (g_pParams) m_columns = std::make_unique<CColumnCommands>(*g_pParams, m_pTree);
    ViewCommandObjects objects = view->CommandObjects();
    objects.fileCommands = m_files.get();
    objects.files = m_files.get();
    objects.autosave = m_files.get();
    objects.columnCommands = m_columns.get();
    view->SetCommandObjects(objects);
}

CViewCommands::~CViewCommands()
{
    CBrennic_CView* view = m_frame.GetView();
    ViewCommandObjects objects = view->CommandObjects();
    objects.fileCommands = nullptr;
    objects.files = nullptr;
    objects.autosave = nullptr;
    objects.columnCommands = nullptr;
    view->SetCommandObjects(objects);
    if (m_ownTree) view->SetTreeControl(nullptr, nullptr, nullptr, nullptr);
}

QWidget* CViewCommands::MainWindow()
{
    return &m_frame;
}

void CViewCommands::UpdateMainTitle()
{
    m_theApp.UpdateMainTitle();
    if (CBrennic_CView* view = m_frame.GetView()) view->update();
}

void CViewCommands::InvalidateMainWindow()
{
    m_frame.InvalidateMainWindow();
}

void CViewCommands::AddToRecentFileList(std::u16string_view path)
{
    m_theApp.RecentFiles().Add(path);
    m_theApp.RecentFiles().Save();
}

LONG CViewCommands::GetHostConnectionMode()
{
    return m_theApp.GetHostConnectionMode();
}

void CViewCommands::UpdateFontControls()
{
    if (CFormattingBar* bar = m_frame.FormattingBar()) bar->UpdateControls();
}

void CViewCommands::UpdateAutosaveTimer()
{
    m_frame.UpdateAutosaveTimer();
}

void CViewCommands::ShowNumbering(bool show)
{
    if (m_pTree) m_pTree->ShowNumbering(show);
}

bool CViewCommands::IsColumnVisible(int index)
{
    return m_pTree && m_pTree->IsColumnVisible(index);
}

void CViewCommands::BuildColumnsMenu(QMenu*)
{
    // The tree control's widget keeps its own column menu.
}

void CViewCommands::SaveCurrentTask()
{
    if (m_pTree) m_pTree->SaveCurrentTask();
}

void CViewCommands::DrawNotesPictures()
{
    if (m_pTree) m_pTree->DrawNotesPictures();
}

std::vector<CTask*> CViewCommands::GetSelectedTasks()
{
    std::vector<CTask*> tasks;
    if (!m_pTree) return tasks;
    for (size_t i = 0; i < m_pTree->SelectedRows().size(); ++i)
        if (CTask* task = m_pTree->GetSelectedTask(LONG(i))) tasks.push_back(task);
    return tasks;
}
