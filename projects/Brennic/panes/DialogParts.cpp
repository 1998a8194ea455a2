/*
 * Helpers that add a dialog's standard rows to a box layout, with widgets parented to the dialog;
 * button and label texts are the Latin-1 keys passed in.
 */
#include "Brennic/panes/DialogParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const char* okKey)
{
    auto* ok = new QPushButton(QString::fromLatin1(okKey), dialog);
    auto* cancel = new QPushButton(QStringLiteral("diCancel"), dialog);
    // Being the default button, OK is triggered by Enter.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right end.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return ok;
}

QLineEdit* AddPasswordRow(QDialog* dialog, QBoxLayout* layout, const char* key)
{
    auto* label = new QLabel(QString::fromLatin1(key), dialog);
    auto* edit = new QLineEdit(dialog);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(200);
    // The buddy lets the label's mnemonic focus the field.
    label->setBuddy(edit);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    layout->addLayout(row);
    return edit;
}

QLabel* MakeLockNote(QDialog* dialog)
{
    auto* note = new QLabel(QStringLiteral("sLockIsNoEncryption"), dialog);
    note->setWordWrap(true);
    // Drawn in the palette's placeholder colour, so it reads as a note.
    note->setForegroundRole(QPalette::PlaceholderText);
    return note;
}
