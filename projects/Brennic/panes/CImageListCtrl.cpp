/*
 * Shows thumbnails of picture files, and one of them can be dragged with the left button onto the
 * notes' text or an ink control through an IPictureDropSite. m_paths holds each item's file at the
 * same row; AddFile, Clear and OnDeleteImage keep the two in step. A press records the row, a long
 * enough move grabs the mouse, and the release hands the picture to DropPictureAt.
 */
#include "Brennic/panes/CImageListCtrl.h"

#include "Brennic/panes/BackgroundPicture.h"
#include "Brennic/panes/IPictureDropSite.h"
#include "Brennic/panes/LibraryFolders.h"
#include "Brennic/panes/LibraryText.h"
#include "Brennic/panes/PictureThumbnail.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>

// The list's own dragging stays off and items cannot be moved; the mouse handlers below do the
// drag.
CImageListCtrl::CImageListCtrl(const QString& imagesRoot, QWidget* parent) : QListWidget(parent), m_root(imagesRoot)
{
    setObjectName(QString::number(IDC_LIST));
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kThumbnailSize, kThumbnailSize));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
}

void CImageListCtrl::AddFile(const QString& path)
{
    const QImage thumbnail = LoadThumbnail(path);
    // The path is stored only when an item is made, so row i and m_paths[i] name the same file.
    if (thumbnail.isNull()) return; // not a picture we can read
    m_paths.push_back(path);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)), QFileInfo(path).completeBaseName(), this);
    item->setToolTip(path);
}

void CImageListCtrl::Clear()
{
    clear();
    m_paths.clear();
}

bool CImageListCtrl::DropPictureAt(int index, const QPoint& globalPos)
{
    if (!m_dropSite || index < 0 || index >= m_paths.size()) return false;
    QWidget* under = QApplication::widgetAt(globalPos);
    // A release back over the list, or over no widget, is no drop.
    if (!under || under == viewport() || under == this) return false;
    const QString& path = m_paths[index];
    switch (m_dropSite->TargetOf(under)) {
    case IPictureDropSite::Target::NotesText:
        // The file is only read; it is never changed to make it insertable.
        m_dropSite->InsertPictureIntoNotes(path);
        return true;
    case IPictureDropSite::Target::Ink: {
        const QImage picture = LoadPicture(path);
        if (picture.isNull()) return false;
        // The position is mapped into the target widget's coordinates; the last argument says
        // whether the file counts as a background picture under m_root.
        return m_dropSite->DropPicture(under->mapFromGlobal(globalPos), picture, IsBackgroundPicture(m_root, path));
    }
    case IPictureDropSite::Target::None:
        break;
    }
    return false;
}

void CImageListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first so the selection follows the press; a press on empty space
    // records -1, and no drag can start from it.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedIndex = index.isValid() ? index.row() : -1;
    m_pressPos = event->position().toPoint();
}

void CImageListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging && m_pressedIndex >= 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        // On the viewport, whose events the list handles (see CProjectsListBox).
        viewport()->grabMouse(QCursor(QPixmap::fromImage(LoadThumbnail(m_paths.value(m_pressedIndex))), 10, 10));
    }
    // While dragging, the base handler is skipped so the selection does not follow the pointer.
    if (!m_dragging) QListWidget::mouseMoveEvent(event);
}

void CImageListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        m_dragging = false;
        viewport()->releaseMouse();
        DropPictureAt(m_pressedIndex, event->globalPosition().toPoint());
    }
    m_pressedIndex = -1;
    QListWidget::mouseReleaseEvent(event);
}

void CImageListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    m_menuIndex = index.isValid() ? index.row() : -1;
    QMenu menu(this);
    QAction* del = menu.addAction(LibraryText(u"sDeleteImage"));
    // On empty space the entry is shown but disabled.
    del->setEnabled(m_menuIndex >= 0);
    if (menu.exec(event->globalPos()) == del) OnDeleteImage();
}

void CImageListCtrl::OnDeleteImage()
{
    // m_menuIndex can also come from SetMenuIndex, hence the range check.
    if (m_menuIndex < 0 || m_menuIndex >= m_paths.size()) return;
    if (!LibraryAsk(this, u"sShureDelImage")) return;
    if (DeleteInside(m_root, m_paths[m_menuIndex]) != FolderResult::Ok) {
        LibraryMessage(this, u"sCantDeleteFile");
        return;
    }
    // The item and its path leave at the same row, so the pairing holds.
    delete takeItem(m_menuIndex);
    m_paths.removeAt(m_menuIndex);
    m_menuIndex = -1;
}
