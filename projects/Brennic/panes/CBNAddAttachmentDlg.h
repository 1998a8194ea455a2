// Choosing one file to attach (dialog 381): Browse picks an existing file, the field shows its path
// shortened to 50 characters, and OK closes only while that file still exists. Only a browsed path
// counts; text typed into the field is not used.
#pragma once
#include "platform/ui/Dialog.h"

class QLineEdit;
class QPushButton;

class CBNAddAttachmentDlg : public bn::ui::Dialog
{
  public:
    static constexpr int PathEditId = 1078;
    static constexpr int BrowseId = 1073;
    static constexpr qsizetype ShownPathLength = 50;

    explicit CBNAddAttachmentDlg(QWidget* parent = nullptr);

    QString GetFilePath() const { return m_strFilePath; }
    QLineEdit* PathEdit() const { return m_edit; }
    QPushButton* BrowseButton() const { return m_browse; }

    void OnBrowse();
    void accept() override;

    // `path` as it fits into `length` characters: whole when it does, else its start and end with
    // "..." between them.
    static QString CompactPath(const QString& path, qsizetype length);

  private:
    QString m_strFilePath;
    QLineEdit* m_edit;
    QPushButton* m_browse;
};

// The dialog, modal: true after OK with the chosen file's full path in `path`.
bool RunAddAttachmentDialog(QWidget* parent, QString& path);
