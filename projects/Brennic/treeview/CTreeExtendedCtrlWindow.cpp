// CTreeExtendedCtrl: its widget, made by Create, and the column menus that widget holds.
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/treeview/CTreeExtendedWnd.h"
#include "Brennic/treeview/TreeGlobals.h"

QWidget* CTreeExtendedCtrl::Create(QWidget* parent)
{
    delete m_pWnd;
    auto* wnd = new CTreeExtendedWnd(*this, parent);
    AttachWindow(wnd);
    m_pWnd = wnd;
    BuildColumnsMenu();
    return wnd;
}

QWidget* CTreeExtendedCtrl::Window() const
{
    return m_pWnd;
}

void CTreeExtendedCtrl::BuildColumnsMenu(QMenu* menu)
{
    if (m_pWnd && menu) m_pWnd->AdoptColumnsMenu(menu);
}

QMenu* CTreeExtendedCtrl::ColumnsMenu() const
{
    return m_pWnd ? m_pWnd->ColumnsMenu() : nullptr;
}

CTreeExtendedCtrl::~CTreeExtendedCtrl()
{
    // Nothing may reach the control through the program's pointers once it is gone.
    if (g_pTreeCtrl == this) g_pTreeCtrl = nullptr;
    if (m_params.TreeCtrl == this) m_params.TreeCtrl = nullptr;
    // The widget goes first; then the tree is emptied without telling a view that is going too.
    delete m_pWnd;
    m_pWindow = nullptr;
    if (m_pTaskTree) {
        m_pTaskTree->SetEventSink(nullptr);
        m_pTaskTree->DeleteAllTasks();
    }
    m_rows.clear();
    m_pCurrentTask = nullptr;
}
