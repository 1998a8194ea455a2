// Asks where a template is saved: a folder of the template folder tree and a file name. The
// caller passes the templates root and the folder selected in the template bar, runs the dialog
// and, after OK, saves to GetResultPath().
#pragma once
#include "platform/ui/Dialog.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CSaveTemplateDlg : public bn::ui::Dialog
{
    Q_OBJECT
  public:
    enum : int { IDD = 33992, IDC_FOLDER = 33993, IDC_SET_FOLDER = 33994, IDC_FILE_NAME = 33995 };
    // How many characters the folder is shown in at most.
    static constexpr int kFolderDisplayLength = 29;

    // Chooses a folder starting at the given one (the template folder); empty when cancelled.
    using ChooseFolder = std::function<QString(QWidget* parent, const QString& start, const QString& title)>;

    // `root` is the folder holding "Templates"; `folder` is relative to it ("Templates/Sub"),
    // empty for "Templates".
    CSaveTemplateDlg(const QString& root, const QString& folder, QWidget* parent = nullptr);

    // The full path of the template file; empty until OK succeeded.
    QString GetResultPath() const { return m_resultPath; }
    QString GetFolder() const { return m_folder; }
    QString GetFolderDisplayText() const { return m_folderDisplay; }

    // Replaces the folder chooser (tests); the default is the desktop's folder dialog.
    static void SetChooseFolder(ChooseFolder choose);

    // The set-folder button: the folder chosen below the template folder; a cancelled choice
    // targets "Templates", a folder outside it is refused and the folder stays.
    void OnSetFolder();
    void accept() override;

    QLineEdit* FileNameEdit() const { return m_name; }
    QLabel* FolderLabel() const { return m_folderLabel; }

  private:
    void UpdateFolder(const QString& folder);

    QString m_resultPath;
    QString m_folderDisplay;
    QString m_root;
    QString m_folder;
    QLabel* m_folderLabel;
    QLineEdit* m_name;
    QPushButton* m_setFolder;
};

// The folder text shortened to at most `length` characters, inner folders replaced by "...":
// "Templates/.../Deeper/" keeps the first and the last folders where it can.
QString CompactFolderText(const QString& folder, int length);
