// Asking for an attachment's new name (dialog 384). The name is typed without the extension, which
// the caller keeps; OK closes only for a plain file name (see IsValidAttachmentName).
#pragma once
#include "platform/ui/Dialog.h"

class QLineEdit;

class CBNRenameAttachmentDlg : public bn::ui::Dialog
{
  public:
    static constexpr int NameEditId = 1080;

    // `name`: the text the field starts with; `extension`: what will follow the typed text.
    CBNRenameAttachmentDlg(const QString& name, const QString& extension, QWidget* parent = nullptr);

    // The typed text, after OK.
    QString GetName() const { return m_strName; }
    QLineEdit* NameEdit() const { return m_edit; }

    void accept() override;

  private:
    QString m_strName;
    QString m_strExtension;
    QLineEdit* m_edit;
};
