// The picture folder tree: the subfolders of the picture library at any depth (the library's own
// folder has no item). Every folder read also fills the lists of pictures with its files; the
// context menu adds a picture, creates, deletes and re-reads folders.
#pragma once
#include "Brennic/panes/CLibraryTreeCtrl.h"
#include "Brennic/panes/IListActions.h"

#include <QVector>

#include <functional>
#include <optional>

class CImageTreeCtrl : public CLibraryTreeCtrl, public IListActions
{
    Q_OBJECT
  public:
    enum : int { IDC_TREE = 1000, ID_ADD_IMAGE = 32994, ID_NEW_FOLDER = 32995, ID_DELETE = 32996, ID_REFRESH = 32997 };
    // Asks for a picture file to add; empty when cancelled.
    using AskPicture = std::function<QString(QWidget* parent, const QString& start)>;
    // Asks the new folder's name below a folder; empty when cancelled.
    using AskFolderName = std::function<QString(QWidget* parent, const QString& folder)>;

    explicit CImageTreeCtrl(const QString& root, QWidget* parent = nullptr);

    void AddListSink(IListActions* sink) { m_sinks.push_back(sink); }
    void RemoveListSink(IListActions* sink) { m_sinks.removeAll(sink); }

    // Copies a picture into the command item's folder, asking before it replaces a file of that
    // name; the copy's path, empty when the copy failed, nothing when the user kept the file there.
    std::optional<QString> CopyPictureToFolder(const QString& source);

    void SetCommandItem(QTreeWidgetItem* item);
    QTreeWidgetItem* CommandItem() const { return m_commandItem; }
    bool CanAddPicture() const { return m_addEnabled; }
    bool CanDelete() const { return m_deleteEnabled; }
    void OnAddPicture();
    void OnNewFolder();
    void OnDelete();
    void OnRefresh();

    static void SetAskPicture(AskPicture ask);
    static void SetAskFolderName(AskFolderName ask);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void ListFiles(const QString& folder);

    QVector<IListActions*> m_sinks;
    QTreeWidgetItem* m_commandItem = nullptr;
    bool m_addEnabled = false;
    bool m_deleteEnabled = false;
};
