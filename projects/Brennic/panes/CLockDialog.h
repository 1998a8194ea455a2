// Locking a topic: the password that will unlock it and whether its text notes are locked too. The
// dialog says what a lock is: a guard against changes, not encryption.
#pragma once
#include "platform/ui/Dialog.h"

#include "typelib/Brennic.h"

#include <string>

class QCheckBox;
class QLineEdit;

class CLockDialog : public bn::ui::Dialog
{
  public:
    explicit CLockDialog(QWidget* parent = nullptr);

    // Set before the run, read after OK.
    QString m_strPassword;
    bool m_bLockNotes = false;

    QLineEdit* PasswordEdit() const { return m_password; }
    QCheckBox* LockNotesCheck() const { return m_lockNotes; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* m_password;
    QCheckBox* m_lockNotes;
    bool m_initialised = false;
};

// The lock command (307): the dialog for `task`, its notes box starting from the topic's notes
// lock; true after OK with the password as typed (the topic keeps only its hash, see
// LockPassword.h) and the notes choice.
bool RunLockDialog(QWidget* parent, ITask* task, std::u16string& password, bool& lockNotes);
