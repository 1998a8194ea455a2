// What the panes' dialogs are built of, so that they look alike: the OK and Cancel row, password
// fields and the note about locks.
#pragma once

class QBoxLayout;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// OK (the default button, text `okKey`) and Cancel at the right end of a row added to `layout`,
// wired to the dialog's accept and reject. Answers the OK button.
QPushButton* AddOkCancelRow(QDialog* dialog, QBoxLayout* layout, const char* okKey = "diOK");
// A label `key` and a masked password field after it; answers the field.
QLineEdit* AddPasswordRow(QDialog* dialog, QBoxLayout* layout, const char* key);
// The note that a lock guards against changes and encrypts nothing.
QLabel* MakeLockNote(QDialog* dialog);
