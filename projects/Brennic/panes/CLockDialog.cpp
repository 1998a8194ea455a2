/*
 * A modal dialog that asks for a lock password and whether the notes are locked too. The public
 * members carry the values both ways: the caller sets them before exec, showEvent copies them into
 * the controls on the first show only, and accept copies the controls back before closing.
 * RunLockDialog seeds the notes choice from the task's lock info and hands back the password and
 * choice only when the dialog is accepted.
 */
#include "Brennic/panes/CLockDialog.h"

#include "Brennic/panes/DialogParts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLockDialog::CLockDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CLockDialog"));
    setWindowTitle(QStringLiteral("diLockTask"));
    auto* layout = new QVBoxLayout(this);
    m_password = AddPasswordRow(this, layout, "diltLockPassword");
    m_lockNotes = new QCheckBox(QStringLiteral("diltLockTextNotes"), this);
    layout->addWidget(m_lockNotes);
    layout->addWidget(MakeLockNote(this));
    layout->addSpacing(6);
    AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CLockDialog::showEvent(QShowEvent* event)
{
    // Only on the first show, so a dialog hidden and shown again keeps what the user typed instead
    // of resetting it from the members.
    if (!m_initialised) {
        m_initialised = true;
        m_password->setText(m_strPassword);
        m_lockNotes->setChecked(m_bLockNotes);
        m_password->setFocus();
    }
    bn::ui::Dialog::showEvent(event);
}

void CLockDialog::accept()
{
    // Copied before the base accept closes the dialog, so the members hold the typed values only
    // after OK; Cancel leaves them as the caller set them.
    m_strPassword = m_password->text();
    m_bLockNotes = m_lockNotes->isChecked();
    bn::ui::Dialog::accept();
}

bool RunLockDialog(QWidget* parent, ITask* task, std::u16string& password, bool& lockNotes)
{
    CLockDialog dialog(parent);
    VARIANT_BOOL notesLocked = VARIANT_FALSE;
    // With a null task the notes box starts unchecked; only the notes flag is asked for, and the
    // other outputs are passed as null.
    if (task) task->GetLockInfo(nullptr, &notesLocked, nullptr);
    dialog.m_bLockNotes = notesLocked != VARIANT_FALSE;
    if (dialog.exec() != QDialog::Accepted) return false;
    password = dialog.m_strPassword.toStdU16String();
    lockNotes = dialog.m_bLockNotes;
    return true;
}
