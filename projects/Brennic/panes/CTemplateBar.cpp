/*
 * Puts a template folder tree and a template list side by side in a splitter, using
 * TemplateBaseFolder when no base is given. The tree reports refreshes to the bar, which empties
 * the list and fills it from ListTemplates for the folder. Items dropped on the list come back to
 * the bar through DropTemplate, which passes the path to m_insert when one is set.
 */
#include "Brennic/panes/CTemplateBar.h"

#include "Brennic/panes/CProjectsListBox.h"
#include "Brennic/panes/CTemplateFolders.h"
#include "Brennic/panes/CTemplateTreeCtrl.h"
#include "Brennic/panes/TemplateList.h"


CTemplateBar::CTemplateBar(QWidget* parent, const QString& base) : QWidget(parent)
{
    setObjectName(QStringLiteral("CTemplateBar"));
    const QString folder = base.isEmpty() ? TemplateBaseFolder() : base;
    m_tree = new CTemplateTreeCtrl(folder, this);
    m_list = new CProjectsListBox(this);
    m_splitter = MakeLibrarySplitter(this, IDC_SPLITTER, m_tree, m_list);
    m_list->SetDropTarget(this);
    m_list->SetTemplatesRoot(m_tree->GetLibraryRoot());
    // The list's refill asks the shared template folders to refresh with an empty path.
    m_list->SetRefill([] { GetTemplateFolders().RefreshFolder(QString()); });
    m_tree->SetRefreshSink(this);
    // With an empty folder the tree stays unfilled.
    if (!folder.isEmpty()) {
        m_tree->FillFolder(m_tree->GetLibraryRoot(), nullptr);
        m_tree->ExpandAll();
    }
}

void CTemplateBar::SetDropSite(ITemplateDropSite* site)
{
    m_list->SetDropSite(site);
}

void CTemplateBar::DropTemplate(const QString& path)
{
    if (m_insert) m_insert(path);
}

void CTemplateBar::RefreshProjects(const QString& folder)
{
    FillTemplateList(folder);
}

void CTemplateBar::FillTemplateList(const QString& folder)
{
    // The list is emptied first, so a repeated refresh does not add duplicate entries.
    m_list->ResetContent();
    for (const TemplateEntry& entry : ListTemplates(folder))
        m_list->AddTemplate(entry.path, entry.displayName);
}
