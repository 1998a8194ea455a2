// The folder tree shared by the template bar and the picture library: one item per folder below
// a library's root, each level read when its item is first expanded, folders created and deleted
// only strictly inside the root.
#pragma once
#include <QString>
#include <QTreeWidget>

class CLibraryTreeCtrl : public QTreeWidget
{
    Q_OBJECT
  public:
    // `base` is the folder the item paths are relative to. With a `topItem` ("Templates") the
    // tree has one top item for the folder base/topItem, which is the library's root; without one
    // the root is `base` itself and its subfolders are the top-level items.
    CLibraryTreeCtrl(const QString& base, const QString& topItem, QWidget* parent = nullptr);

    QString GetBaseFolder() const { return m_base; }
    QString GetLibraryRoot() const;

    // (Re)reads the subfolders of `folder` as the children of `parent`, sorted without regard to
    // case; with no parent, the top level (and the top item, when the tree has one).
    void FillFolder(const QString& folder, QTreeWidgetItem* parent);
    // The item's path relative to the base folder ("Templates/Sub"); no item: the top item's
    // text (empty without one).
    QString GetItemPath(const QTreeWidgetItem* item) const;
    QString GetItemFullPath(const QTreeWidgetItem* item) const;
    // Expands every item, depth first; each first expansion reads that level.
    void ExpandAll();

    // Creates the folder `name` below the item's folder (no item: the library's root), then
    // re-reads and expands that level.
    enum class Outcome { Ok, InvalidName, Exists, Refused };
    Outcome CreateFolder(QTreeWidgetItem* parent, const QString& name);
    // Deletes the item's folder with its contents (into the trash where there is one). The
    // library's root is refused.
    Outcome DeleteFolder(QTreeWidgetItem* item);
    // Re-reads the item's level and its has-children mark.
    void RefreshFolder(QTreeWidgetItem* item);

    QTreeWidgetItem* ItemAtPath(const QString& relativePath) const;

    // True while a level is being rebuilt; selection changes then come from removed items.
    bool IsFilling() const { return m_filling; }

  signals:
    // A level was read (FillFolder); the folder's full path.
    void folderRead(const QString& folder);

  private:
    void OnItemExpanded(QTreeWidgetItem* item);
    QTreeWidgetItem* NewItem(const QString& name, const QString& fullPath);

    QString m_base;
    QString m_topItem;
    bool m_filling = false;
};

class CSSplitter;
// The splitter of a library window: `top` over `bottom`, each at least kLibraryMinPaneHeight
// high, filling `owner`.
inline constexpr int kLibraryMinPaneHeight = 100;
CSSplitter* MakeLibrarySplitter(QWidget* owner, int id, QWidget* top, QWidget* bottom);
