/*
 * Maps a library folder onto a folder tree that is read level by level. Item paths are item texts
 * joined below m_base. FillFolder replaces a level's children with one item per subfolder and
 * announces it through folderRead, and expanding an item reads its level. m_filling marks a
 * rebuild, so the expansions and selection changes it causes read nothing again. Creation and
 * deletion go through the LibraryFolders helpers with the library's root, then update the affected
 * items.
 */
#include "Brennic/panes/CLibraryTreeCtrl.h"

#include "Brennic/panes/CSSplitter.h"

#include "Brennic/panes/LibraryFolders.h"
#include "platform/ui/WaitCursor.h"

#include <QDir>
#include <QStyle>
#include <QVBoxLayout>

#include <functional>

namespace
{

QString join(const QString& folder, const QString& name)
{
    // join("", "a") and join("a", "") are "a"; join("a/", "b") and join("a", "b") are both "a/b".
    if (folder.isEmpty()) return name;
    if (name.isEmpty()) return folder;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QIcon folderIcon(const QStyle* style)
{
    QIcon icon = style->standardIcon(QStyle::SP_DirClosedIcon);
    // The open-folder picture is used while the item is selected.
    icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
    return icon;
}

} // namespace

CLibraryTreeCtrl::CLibraryTreeCtrl(const QString& base, const QString& topItem, QWidget* parent)
    : QTreeWidget(parent), m_base(base), m_topItem(topItem)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, &CLibraryTreeCtrl::OnItemExpanded);
}

QString CLibraryTreeCtrl::GetLibraryRoot() const
{
    return join(m_base, m_topItem);
}

QTreeWidgetItem* CLibraryTreeCtrl::NewItem(const QString& name, const QString& fullPath)
{
    auto* item = new QTreeWidgetItem(QStringList(name));
    item->setIcon(0, folderIcon(style()));
    // The expand arrow comes from the folder's contents, before its level has been read.
    item->setChildIndicatorPolicy(HasSubfolders(fullPath) ? QTreeWidgetItem::ShowIndicator
                                                          : QTreeWidgetItem::DontShowIndicator);
    return item;
}

void CLibraryTreeCtrl::FillFolder(const QString& folder, QTreeWidgetItem* parent)
{
    bn::ui::WaitCursor wait;
    // The old value is restored at the end, so a fill started inside another leaves the flag set
    // for the outer one.
    const bool filling = m_filling;
    m_filling = true; // expanding while the level is rebuilt must not read it again
    if (parent) {
        // The old children are deleted; any pointer to one of them is invalid afterwards.
        qDeleteAll(parent->takeChildren());
    } else {
        // Without a parent the whole tree is rebuilt; with a top item, that item is recreated and
        // the subfolders become its children.
        clear();
        if (!m_topItem.isEmpty()) {
            parent = NewItem(m_topItem, folder);
            addTopLevelItem(parent);
        }
    }
    QList<QTreeWidgetItem*> children;
    for (const QString& name : ListSubfolders(folder))
        children.push_back(NewItem(name, join(folder, name)));
    if (parent)
        parent->addChildren(children);
    else
        addTopLevelItems(children);
    m_filling = filling;
    // Emitted after the flag is restored, with the new level in place.
    emit folderRead(folder);
}

QString CLibraryTreeCtrl::GetItemPath(const QTreeWidgetItem* item) const
{
    if (!item) return m_topItem;
    QString path;
    // Built from the item upward: "Sub" under "Templates" gives "Sub", then "Templates/Sub".
    for (; item; item = item->parent())
        path = join(item->text(0), path);
    return path;
}

QString CLibraryTreeCtrl::GetItemFullPath(const QTreeWidgetItem* item) const
{
    return join(m_base, GetItemPath(item));
}

QTreeWidgetItem* CLibraryTreeCtrl::ItemAtPath(const QString& relativePath) const
{
    QTreeWidgetItemIterator it(const_cast<CLibraryTreeCtrl*>(this));
    for (; *it; ++it) {
        // cleanPath lets "Templates//Sub/" match "Templates/Sub"; only items already read can be
        // found, and the first match in tree order wins.
        if (QDir::cleanPath(GetItemPath(*it)) == QDir::cleanPath(relativePath)) return *it;
    }
    return nullptr;
}

void CLibraryTreeCtrl::ExpandAll()
{
    // Each expansion reads the item's level, which adds the children expanded next.
    std::function<void(QTreeWidgetItem*)> expand = [&](QTreeWidgetItem* item) {
        item->setExpanded(true);
        for (int i = 0; i < item->childCount(); ++i)
            expand(item->child(i));
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        expand(topLevelItem(i));
}

void CLibraryTreeCtrl::OnItemExpanded(QTreeWidgetItem* item)
{
    // Outside a fill, every expansion re-reads the item's level and replaces its children.
    if (m_filling) return;
    FillFolder(GetItemFullPath(item), item);
}

CLibraryTreeCtrl::Outcome CLibraryTreeCtrl::CreateFolder(QTreeWidgetItem* parent, const QString& name)
{
    const QString parentPath = GetItemFullPath(parent);
    switch (CreateFolderInside(GetLibraryRoot(), parentPath, name)) {
    case FolderResult::Ok:
        break;
    case FolderResult::InvalidName:
        return Outcome::InvalidName;
    case FolderResult::Exists:
        return Outcome::Exists;
    default:
        // Any other folder result counts as a refusal.
        return Outcome::Refused;
    }
    if (parent) parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Without a top item the root's level is the top level; with one, no parent means the top item.
    if (!parent && !m_topItem.isEmpty()) parent = topLevelItemCount() ? topLevelItem(0) : nullptr;
    FillFolder(GetItemFullPath(parent), parent);
    if (parent) {
        // The level was just read, so the expansion is fenced with m_filling to keep
        // OnItemExpanded from reading it again.
        m_filling = true;
        parent->setExpanded(true);
        m_filling = false;
    }
    return Outcome::Ok;
}

CLibraryTreeCtrl::Outcome CLibraryTreeCtrl::DeleteFolder(QTreeWidgetItem* item)
{
    if (!item) return Outcome::Refused;
    if (DeleteInside(GetLibraryRoot(), GetItemFullPath(item)) != FolderResult::Ok) return Outcome::Refused;
    QTreeWidgetItem* parent = item->parent();
    // Deleting the item also takes it out of its parent.
    delete item;
    if (parent && parent->childCount() == 0) parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    return Outcome::Ok;
}

void CLibraryTreeCtrl::RefreshFolder(QTreeWidgetItem* item)
{
    const QString path = GetItemFullPath(item);
    FillFolder(path, item);
    // The mark is recomputed because the folder may have gained or lost subfolders; with no item
    // the top level is rebuilt and there is no mark to set.
    if (item)
        item->setChildIndicatorPolicy(HasSubfolders(path) ? QTreeWidgetItem::ShowIndicator
                                                          : QTreeWidgetItem::DontShowIndicator);
}

CSSplitter* MakeLibrarySplitter(QWidget* owner, int id, QWidget* top, QWidget* bottom)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new CSSplitter;
    // The splitter starts at the owner's current rectangle; the zero-margin layout then keeps it
    // filling the owner.
    splitter->Create(CSSplitter::HorizontalSplit, owner, top, bottom, unsigned(id), owner->rect(),
                     kLibraryMinPaneHeight, kLibraryMinPaneHeight);
    layout->addWidget(splitter);
    return splitter;
}
