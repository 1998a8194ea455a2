/*
 * Builds the folder-name dialog and decides how it ends: accept copies the field into m_name and
 * closes as OK only when that text is not empty.
 */
#include "Brennic/panes/CFolderNameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFolderNameDlg::CFolderNameDlg(const QString& captionKey, int editId, const QString& parentFolder, QWidget* parent)
    : bn::ui::Dialog(parent), m_parentFolder(parentFolder)
{
    setWindowTitle(captionKey);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edit = new QLineEdit(this);
    // The edit's object name is the id number as text; for example 1072 gives "1072".
    m_edit->setObjectName(QString::number(editId));
    m_edit->setMinimumWidth(240);
    form->addRow(QStringLiteral("sInputFolder"), m_edit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFolderNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFolderNameDlg::reject);
}

void CFolderNameDlg::accept()
{
    m_name = m_edit->text();
    // Empty text rejects, so exec returns Rejected and GetName gives the empty string.
    if (m_name.isEmpty())
        reject();
    else
        bn::ui::Dialog::accept();
}
