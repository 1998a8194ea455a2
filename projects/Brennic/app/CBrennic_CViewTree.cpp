// The program's topic tree control in the view's slot.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/ViewTreeHost.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeGlobals.h"

void CBrennic_CView::CreateTreeControl(std::unique_ptr<ViewTreeHost> host)
{
    if (!g_pParams || m_ownTree) return;
    m_treeHost = std::move(host);
    m_ownTree = std::make_unique<CTreeExtendedCtrl>(*g_pParams, g_pTranslator);
    m_ownTree->SetTreeHost(m_treeHost.get());
    QWidget* widget = m_ownTree->Create(this);
    // The panes, the ink control and print preview reach it through these; it clears them when it goes.
    g_pTreeCtrl = m_ownTree.get();
    g_pParams->TreeCtrl = m_ownTree.get();
    SetTreeControl(widget, m_ownTree.get(), m_ownTree.get(), m_ownTree.get());
}
