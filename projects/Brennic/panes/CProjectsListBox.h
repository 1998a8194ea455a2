// The templates of the folder selected in the template bar: one 40-pixel entry per template with
// its file name and the name stored inside it. Dragging an entry onto the topic tree or
// double-clicking it inserts the template; the context menu deletes the file.
#pragma once
#include "Brennic/panes/TemplateList.h"

#include <QListWidget>

#include <functional>

class IDropTemplate;
class ITemplateDropSite;

class CProjectsListBox : public QListWidget
{
    Q_OBJECT
  public:
    enum : int { IDC_LIST = 101, ID_DELETE_TEMPLATE = 33997, kItemHeight = 40 };
    enum class DragState { Idle, Pressed, Dragging };

    explicit CProjectsListBox(QWidget* parent = nullptr);

    void SetDropTarget(IDropTemplate* target) { m_dropTarget = target; }
    void SetDropSite(ITemplateDropSite* site) { m_dropSite = site; }
    // Where deleting is allowed (the templates root) and what refills the list afterwards.
    void SetTemplatesRoot(const QString& root) { m_root = root; }
    void SetRefill(std::function<void()> refill) { m_refill = std::move(refill); }

    void AddTemplate(const QString& path, const QString& displayName);
    void ResetContent();
    const QVector<TemplateEntry>& Entries() const { return m_entries; }

    // The entry under the last right-click (-1 for none) and the delete command on it.
    int MenuIndex() const { return m_menuIndex; }
    void SetMenuIndex(int index) { m_menuIndex = index; }
    void OnDeleteTemplate();
    DragState GetDragState() const { return m_drag; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QWidget* TreeUnder(const QPoint& globalPos, QPoint& local) const;

    QVector<TemplateEntry> m_entries;
    IDropTemplate* m_dropTarget = nullptr;
    ITemplateDropSite* m_dropSite = nullptr;
    QString m_root;
    std::function<void()> m_refill;
    DragState m_drag = DragState::Idle;
    int m_pressedIndex = -1;
    int m_menuIndex = -1;
};
