#include "Brennic/panes/CProjectsListBox.h"

#include "Brennic/panes/IDropTemplate.h"
#include "Brennic/panes/ITemplateDropSite.h"
#include "Brennic/panes/LibraryFolders.h"
#include "Brennic/panes/LibraryText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{

// Paints an entry: the template icon, the file name in the fixed font and the display name below.
class TemplateItemDelegate final : public QStyledItemDelegate
{
  public:
    explicit TemplateItemDelegate(CProjectsListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), CProjectsListBox::kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& entries = m_list->Entries();
        if (index.row() < 0 || index.row() >= entries.size()) return;
        const TemplateEntry& entry = entries[index.row()];
        const QRect r = option.rect;
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(r, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QColor(192, 192, 192));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        painter->setFont(fixed);
        painter->drawText(QPoint(r.left() + 44, r.top() + 4 + QFontMetrics(fixed).ascent()), entry.title);
        painter->setFont(option.font);
        painter->drawText(QPoint(r.left() + 44, r.top() + 20 + QFontMetrics(option.font).ascent()), entry.displayName);
        const QIcon icon = m_list->style()->standardIcon(QStyle::SP_FileIcon);
        icon.paint(painter, QRect(r.left() + 4, r.top() + 4, 32, 32));
        painter->restore();
    }

  private:
    CProjectsListBox* m_list;
};

} // namespace

CProjectsListBox::CProjectsListBox(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("CProjectsListBox"));
    setItemDelegate(new TemplateItemDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(false);
}

void CProjectsListBox::AddTemplate(const QString& path, const QString& displayName)
{
    m_entries.push_back({path, QFileInfo(path).completeBaseName(), displayName});
    auto* item = new QListWidgetItem(path, this);
    item->setToolTip(path);
}

void CProjectsListBox::ResetContent()
{
    m_entries.clear();
    clear();
}

QWidget* CProjectsListBox::TreeUnder(const QPoint& globalPos, QPoint& local) const
{
    if (!m_dropSite) return nullptr;
    QWidget* under = QApplication::widgetAt(globalPos);
    if (!under || !m_dropSite->IsTopicTree(under)) return nullptr;
    local = under->mapFromGlobal(globalPos);
    return under;
}

void CProjectsListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const int row = currentRow();
    if (row >= 0 && selectionModel()->isRowSelected(row, QModelIndex())) {
        m_drag = DragState::Pressed;
        m_pressedIndex = row;
        // The viewport takes the grab: a list view handles only the mouse events of its viewport,
        // so a grab on the list itself would never see the release that ends it.
        viewport()->grabMouse();
    }
}

void CProjectsListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == DragState::Dragging) {
        QPoint local;
        if (QWidget* tree = TreeUnder(event->globalPosition().toPoint(), local))
            m_dropSite->HighlightAt(tree, local.y());
    } else if (m_drag == DragState::Pressed) {
        // The drag starts with the first move after the press.
        QApplication::setOverrideCursor(QCursor(Qt::DragCopyCursor));
        m_drag = DragState::Dragging;
    }
}

void CProjectsListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag == DragState::Dragging) {
        QApplication::restoreOverrideCursor();
        QPoint local;
        if (QWidget* tree = TreeUnder(event->globalPosition().toPoint(), local)) {
            m_dropSite->SelectAt(tree, local.y());
            if (m_dropTarget && m_pressedIndex >= 0 && m_pressedIndex < m_entries.size())
                m_dropTarget->DropTemplate(m_entries[m_pressedIndex].path);
        }
    }
    if (m_drag != DragState::Idle) {
        m_drag = DragState::Idle;
        viewport()->releaseMouse();
    }
    viewport()->update();
    QListWidget::mouseReleaseEvent(event);
}

void CProjectsListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_dropTarget && index.isValid() && index.row() < m_entries.size())
        m_dropTarget->DropTemplate(m_entries[index.row()].path);
    QListWidget::mouseDoubleClickEvent(event);
}

void CProjectsListBox::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    m_menuIndex = index.isValid() ? index.row() : -1;
    QMenu menu(this);
    QAction* del = menu.addAction(LibraryText(u"sDeleteTemplate"));
    del->setData(int(ID_DELETE_TEMPLATE));
    del->setEnabled(m_menuIndex >= 0);
    if (menu.exec(event->globalPos()) == del) OnDeleteTemplate();
}

void CProjectsListBox::OnDeleteTemplate()
{
    if (m_menuIndex < 0 || m_menuIndex >= m_entries.size()) return;
    if (!LibraryAsk(this, u"sShureDelTemplate")) return;
    if (DeleteInside(m_root, m_entries[m_menuIndex].path) != FolderResult::Ok) {
        LibraryMessage(this, u"sCantDeleteFile");
        return;
    }
    m_menuIndex = -1;
    if (m_refill) m_refill();
}
