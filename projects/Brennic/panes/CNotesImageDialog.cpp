/*
 * Builds the picture library pane: a folder tree and a thumbnail list rooted at the same folder
 * and placed in a splitter, with the list registered as a sink of the tree. The destructor
 * unregisters it again.
 */
#include "Brennic/panes/CNotesImageDialog.h"

#include "Brennic/panes/CImageListCtrl.h"
#include "Brennic/panes/CImageTreeCtrl.h"
#include "Brennic/panes/LibraryFolders.h"


CNotesImageDialog::CNotesImageDialog(QWidget* parent, const QString& root) : QWidget(parent)
{
    setObjectName(QStringLiteral("CNotesImageDialog"));
    const QString folder = root.isEmpty() ? UserLibraryFolder(QStringLiteral("Images")) : root;
    m_tree = new CImageTreeCtrl(folder, this);
    m_list = new CImageListCtrl(folder, this);
    m_splitter = MakeLibrarySplitter(this, IDC_SPLITTER, m_tree, m_list);
    m_tree->AddListSink(m_list);
    // When both the root and the user library folder are empty, the tree is left unfilled.
    if (!folder.isEmpty()) m_tree->FillFolder(folder, nullptr);
}

CNotesImageDialog::~CNotesImageDialog()
{
    m_tree->RemoveListSink(m_list);
}

void CNotesImageDialog::SetDropSite(IPictureDropSite* site)
{
    m_list->SetDropSite(site);
}
