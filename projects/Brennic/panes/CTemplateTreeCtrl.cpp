/*
 * A folder tree over the templates folder that asks its refresh sink to refill the template list
 * whenever its current item changes, and whose context menu creates and deletes folders below the
 * right-clicked item. The tree registers itself with GetTemplateFolders() when made and
 * unregisters when destroyed. New folder names come from one replaceable asker shared by every
 * tree, with the create-folder dialog used while none is set.
 */
#include "Brennic/panes/CTemplateTreeCtrl.h"

#include "Brennic/panes/CCreateTemplatesFolderDlg.h"
#include "Brennic/panes/CTemplateFolders.h"
#include "Brennic/panes/IRefreashProjects.h"
#include "Brennic/panes/LibraryText.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace
{

CTemplateTreeCtrl::AskFolderName& asker()
{
    // One asker for every tree; while it is empty, OnCreateFolder falls back to dialogFolderName.
    static CTemplateTreeCtrl::AskFolderName ask;
    return ask;
}

QString dialogFolderName(QWidget* parent, const QString& relative, const QString& full)
{
    CCreateTemplatesFolderDlg dlg(relative, full, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.GetName() : QString();
}

} // namespace

void CTemplateTreeCtrl::SetAskFolderName(AskFolderName ask)
{
    asker() = std::move(ask);
}

CTemplateTreeCtrl::CTemplateTreeCtrl(const QString& base, QWidget* parent)
    : CLibraryTreeCtrl(base, QStringLiteral("Templates"), parent)
{
    setObjectName(QString::number(IDC_TREE));
    GetTemplateFolders().SetTree(this);
    // With no current item the list shows the base folder.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        RefreshList(item ? GetItemFullPath(item) : GetBaseFolder());
    });
}

CTemplateTreeCtrl::~CTemplateTreeCtrl()
{
    // Cleared only while this tree is still the registered one, so destroying an older tree does
    // not unregister a newer one.
    if (GetTemplateFolders().GetTree() == this) GetTemplateFolders().SetTree(nullptr);
}

void CTemplateTreeCtrl::RefreshList(const QString& folder)
{
    if (!m_sink) return;
    m_sink->RefreshProjects(folder.isEmpty() ? GetItemFullPath(currentItem()) : folder);
}

void CTemplateTreeCtrl::SetCommandItem(QTreeWidgetItem* item)
{
    m_commandItem = item;
    m_createEnabled = item != nullptr;
    // Delete is offered only for items with a parent, so the top item "Templates" cannot be
    // deleted; a right-click on empty space gives a null item and disables both commands.
    m_deleteEnabled = item && item->parent();
    if (item) setCurrentItem(item);
}

void CTemplateTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    SetCommandItem(itemAt(event->pos()));
    QMenu menu(this);
    QAction* create = menu.addAction(LibraryText(u"sCreateFolder"));
    create->setEnabled(m_createEnabled);
    QAction* remove = menu.addAction(LibraryText(u"sDeleteFolder"));
    remove->setEnabled(m_deleteEnabled);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == create)
        OnCreateFolder();
    else if (chosen == remove)
        OnDeleteFolder();
}

void CTemplateTreeCtrl::OnCreateFolder()
{
    if (!m_commandItem) return;
    const QString relative = GetItemPath(m_commandItem);
    const QString full = GetItemFullPath(m_commandItem);
    const AskFolderName& ask = asker();
    const QString name = ask ? ask(this, relative, full) : dialogFolderName(this, relative, full);
    if (name.isEmpty()) return;
    if (CreateFolder(m_commandItem, name) != Outcome::Ok) LibraryMessage(this, u"sCantCrFldr");
}

void CTemplateTreeCtrl::OnDeleteFolder()
{
    if (!m_commandItem || !m_deleteEnabled) return;
    if (!LibraryAsk(this, u"sShureDelFolder")) return;
    QTreeWidgetItem* item = m_commandItem;
    // Cleared before the deletion so no stale pointer stays if the item goes, and put back when
    // the deletion fails.
    m_commandItem = nullptr;
    if (DeleteFolder(item) != Outcome::Ok) {
        m_commandItem = item;
        LibraryMessage(this, u"sCantDelFldr");
    }
}
