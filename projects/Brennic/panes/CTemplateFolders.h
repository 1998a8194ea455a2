// How code outside the template bar reaches the template folder tree: the save-as-template
// commands ask it for the root and the selected folder, and have the list show a new template.
#pragma once
#include <QString>

class CTemplateTreeCtrl;

class CTemplateFolders
{
  public:
    // The tree sets itself when made and clears itself when destroyed.
    void SetTree(CTemplateTreeCtrl* tree) { m_tree = tree; }
    CTemplateTreeCtrl* GetTree() const { return m_tree; }

    // The folder holding "Templates", ending with a separator (the user's templates folder's
    // parent; see UserLibraryFolder). Without a tree, where the tree would look.
    QString GetRootFolder() const;
    // The selected item's folder relative to the root; "Templates" when none is selected.
    QString GetSelectedFolder() const;
    // Refills the template list: from the folder of the file `path`, or from the selected folder
    // when `path` is empty.
    void RefreshFolder(const QString& path);

  private:
    CTemplateTreeCtrl* m_tree = nullptr;
};

// The one object, made on first use and kept for the program's lifetime.
CTemplateFolders& GetTemplateFolders();
// The folder the template bar works in: the parent of the user's copy of "Templates".
QString TemplateBaseFolder();
