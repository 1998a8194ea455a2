// Unlocking a topic: asks for its password.
#pragma once
#include "platform/ui/Dialog.h"

#include <string>

class QLineEdit;

class CUnlockDialog : public bn::ui::Dialog
{
  public:
    explicit CUnlockDialog(QWidget* parent = nullptr);

    // Read after OK.
    QString m_strPassword;

    QLineEdit* PasswordEdit() const { return m_password; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* m_password;
    bool m_initialised = false;
};

// The unlock command (308): true after OK with the password as typed; the caller checks it with
// LockPasswordMatches (LockPassword.h).
bool RunUnlockDialog(QWidget* parent, std::u16string& password);
