/*
 * Drives the picture folder tree on top of CLibraryTreeCtrl. Through folderRead, each folder it
 * reads clears every registered list sink and fills it with that folder's files. The context menu
 * first makes the item under the pointer the command item. The add, new folder, delete and refresh
 * commands then work on that item, where no item means the library's root. The static setters can
 * replace the file and folder-name prompts for all trees.
 */
#include "Brennic/panes/CImageTreeCtrl.h"

#include "Brennic/panes/CCreateImageTreeFodlerDlg.h"
#include "Brennic/panes/LibraryFolders.h"
#include "Brennic/panes/LibraryText.h"
#include "platform/ui/Prompts.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace
{

CImageTreeCtrl::AskPicture& pictureAsker()
{
    // Shared by every tree; an empty function means the built-in dialog below is used.
    static CImageTreeCtrl::AskPicture ask;
    return ask;
}

CImageTreeCtrl::AskFolderName& folderAsker()
{
    static CImageTreeCtrl::AskFolderName ask;
    return ask;
}

QString dialogPicture(QWidget* parent, const QString& start)
{
    bn::ui::FileDialogRequest request;
    request.caption = LibraryText(u"sFileTitle");
    request.folder = start;
    const QString pattern = QStringLiteral("*.bmp *.gif *.png *.jpg *.jpeg");
    request.filters << LibraryText(u"sPictureFiles") + QStringLiteral(" (") + pattern + QLatin1Char(')');
    // Empty when the dialog is cancelled.
    return bn::ui::fileDialogs().getOpenFileName(parent, request) ? request.fileName : QString();
}

QString dialogFolderName(QWidget* parent, const QString& folder)
{
    CCreateImageTreeFodlerDlg dlg(folder, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.GetName() : QString();
}

} // namespace

void CImageTreeCtrl::SetAskPicture(AskPicture ask)
{
    // Passing an empty function brings back the dialog.
    pictureAsker() = std::move(ask);
}
void CImageTreeCtrl::SetAskFolderName(AskFolderName ask)
{
    folderAsker() = std::move(ask);
}

CImageTreeCtrl::CImageTreeCtrl(const QString& root, QWidget* parent) : CLibraryTreeCtrl(root, QString(), parent)
{
    setObjectName(QString::number(IDC_TREE));
    connect(this, &CLibraryTreeCtrl::folderRead, this, &CImageTreeCtrl::ListFiles);
    // Choosing a folder re-reads its level, which also refills the lists. During a fill the
    // current item changes as old items are deleted, and those changes are ignored.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        if (item && !IsFilling()) FillFolder(GetItemFullPath(item), item);
    });
}

void CImageTreeCtrl::ListFiles(const QString& folder)
{
    for (IListActions* sink : m_sinks)
        sink->Clear();
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        for (IListActions* sink : m_sinks)
            sink->AddFile(file.filePath());
    }
}

void CImageTreeCtrl::SetCommandItem(QTreeWidgetItem* item)
{
    m_commandItem = item;
    // With no item (a click on empty space), adding and deleting are off. Making the item current
    // re-reads its folder and the lists through currentItemChanged.
    m_addEnabled = m_deleteEnabled = item != nullptr;
    if (item) setCurrentItem(item);
}

void CImageTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    SetCommandItem(itemAt(event->pos()));
    QMenu menu(this);
    QAction* add = menu.addAction(LibraryText(u"sAddImage"));
    add->setEnabled(m_addEnabled);
    menu.addSeparator();
    QAction* folder = menu.addAction(LibraryText(u"sNewFolder"));
    QAction* remove = menu.addAction(LibraryText(u"sDelete"));
    remove->setEnabled(m_deleteEnabled);
    menu.addSeparator();
    QAction* refresh = menu.addAction(LibraryText(u"sRefreash"));
    // New folder and refresh stay enabled without an item and then act on the library's root.
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == add)
        OnAddPicture();
    else if (chosen == folder)
        OnNewFolder();
    else if (chosen == remove)
        OnDelete();
    else if (chosen == refresh)
        OnRefresh();
}

std::optional<QString> CImageTreeCtrl::CopyPictureToFolder(const QString& source)
{
    const QString folder = GetItemFullPath(m_commandItem);
    const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
    // Source "/tmp/a.png" with the folder of item "Cats" gives target "<root>/Cats/a.png".
    // canonicalFilePath is empty for a missing file, so the second test matches when the target
    // exists and is the source itself, or when neither exists; both count as a failure.
    if (!IsStrictlyInside(GetLibraryRoot(), target) ||
        QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return QString();
    if (QFileInfo::exists(target)) {
        if (!LibraryAsk(this, u"sReplacePicture")) return std::nullopt;
        // QFile::copy does not overwrite, so the old file goes first.
        if (!QFile::remove(target)) return QString();
    }
    return QFile::copy(source, target) ? target : QString();
}

void CImageTreeCtrl::OnAddPicture()
{
    if (!m_commandItem) return;
    const AskPicture& ask = pictureAsker();
    // The prompt starts in the library's root, not in the command item's folder.
    const QString source = ask ? ask(this, GetLibraryRoot()) : dialogPicture(this, GetLibraryRoot());
    if (source.isEmpty()) return;
    const std::optional<QString> copy = CopyPictureToFolder(source);
    if (!copy) return; // the user keeps the picture that is there
    if (copy->isEmpty()) {
        LibraryMessage(this, u"sCantCopyPicture");
        return;
    }
    // The copy is added to the lists directly; the folder is not read again.
    for (IListActions* sink : m_sinks)
        sink->AddFile(*copy);
}

void CImageTreeCtrl::OnNewFolder()
{
    const QString folder = GetItemFullPath(m_commandItem);
    const AskFolderName& ask = folderAsker();
    const QString name = ask ? ask(this, folder) : dialogFolderName(this, folder);
    if (name.isEmpty()) return;
    // An invalid name, an existing folder and a refusal all get the same message.
    if (CreateFolder(m_commandItem, name) != Outcome::Ok) LibraryMessage(this, u"sCantCrFldr");
}

void CImageTreeCtrl::OnDelete()
{
    if (!m_commandItem) return;
    if (!LibraryAsk(this, u"sShureDelFolder")) return;
    QTreeWidgetItem* item = m_commandItem;
    QTreeWidgetItem* parent = item->parent();
    // Cleared before DeleteFolder deletes the item, so no pointer to it is kept, and restored when
    // the deletion fails.
    m_commandItem = nullptr;
    if (DeleteFolder(item) != Outcome::Ok) {
        m_commandItem = item;
        LibraryMessage(this, u"sCantDelFldr");
        return;
    }
    // The parent's remaining folders and its pictures (the top level: the library's own).
    FillFolder(GetItemFullPath(parent), parent);
}

void CImageTreeCtrl::OnRefresh()
{
    // With no item the whole top level is read again.
    RefreshFolder(m_commandItem);
}
