// Asks for the name of a new folder: one text field with OK and Cancel. An empty name closes the
// dialog as if cancelled. The template and picture libraries each show it with their own caption.
#pragma once
#include "platform/ui/Dialog.h"

class QLineEdit;

class CFolderNameDlg : public bn::ui::Dialog
{
    Q_OBJECT
  public:
    // `parentFolder`: the full path of the folder the new one goes into (not shown).
    CFolderNameDlg(const QString& captionKey, int editId, const QString& parentFolder, QWidget* parent);

    QString GetName() const { return m_name; }
    QString GetParentFolder() const { return m_parentFolder; }
    QLineEdit* NameEdit() const { return m_edit; }
    void accept() override;

  private:
    QString m_parentFolder;
    QString m_name;
    QLineEdit* m_edit;
};
