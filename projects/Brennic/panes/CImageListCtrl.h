// The pictures of the folder the picture tree read last, as 32 by 32 thumbnails with their names.
// A picture dragged onto the notes' text is inserted there; dropped onto an ink control it becomes
// a picture of the note's drawing, or its background when it comes from a "Background Images"
// folder. The context menu deletes a picture file.
#pragma once
#include "Brennic/panes/IListActions.h"

#include <QListWidget>
#include <QStringList>

class IPictureDropSite;

class CImageListCtrl : public QListWidget, public IListActions
{
    Q_OBJECT
  public:
    enum : int { IDC_LIST = 32980, ID_DELETE_IMAGE = 32999 };

    explicit CImageListCtrl(const QString& imagesRoot, QWidget* parent = nullptr);

    void SetDropSite(IPictureDropSite* site) { m_dropSite = site; }

    void AddFile(const QString& path) override;
    void Clear() override;
    const QStringList& Paths() const { return m_paths; }

    // Hands the picture at `index` to whatever lies under `globalPos`; false when nothing took it.
    bool DropPictureAt(int index, const QPoint& globalPos);

    int MenuIndex() const { return m_menuIndex; }
    void SetMenuIndex(int index) { m_menuIndex = index; }
    void OnDeleteImage();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    QString m_root;
    QStringList m_paths;
    IPictureDropSite* m_dropSite = nullptr;
    QPoint m_pressPos;
    int m_pressedIndex = -1;
    bool m_dragging = false;
    int m_menuIndex = -1;
};
