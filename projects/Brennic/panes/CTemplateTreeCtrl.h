// The template folder tree: the top item "Templates" and its subfolders at any depth. Selecting a
// folder refills the template list; the context menu creates and deletes folders.
#pragma once
#include "Brennic/panes/CLibraryTreeCtrl.h"

#include <functional>

class IRefreashProjects;

class CTemplateTreeCtrl : public CLibraryTreeCtrl
{
    Q_OBJECT
  public:
    enum : int { IDC_TREE = 102, ID_CREATE_FOLDER = 32988, ID_DELETE_FOLDER = 33989 };
    // Asks the new folder's name below a folder (relative and full path); empty when cancelled.
    using AskFolderName = std::function<QString(QWidget* parent, const QString& relative, const QString& full)>;

    // `base` holds the folder "Templates".
    explicit CTemplateTreeCtrl(const QString& base, QWidget* parent = nullptr);
    ~CTemplateTreeCtrl() override;

    void SetRefreshSink(IRefreashProjects* sink) { m_sink = sink; }
    // Refills the template list from `folder`; empty: the selected item's folder.
    void RefreshList(const QString& folder);

    // The item the commands act on (the last right-clicked one) and the two commands.
    void SetCommandItem(QTreeWidgetItem* item);
    QTreeWidgetItem* CommandItem() const { return m_commandItem; }
    bool CanCreateFolder() const { return m_createEnabled; }
    bool CanDeleteFolder() const { return m_deleteEnabled; }
    void OnCreateFolder();
    void OnDeleteFolder();
    static void SetAskFolderName(AskFolderName ask);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    IRefreashProjects* m_sink = nullptr;
    QTreeWidgetItem* m_commandItem = nullptr;
    bool m_createEnabled = false;
    bool m_deleteEnabled = false;
};
