/*
 * A dialog with a masked password field whose text, copied into m_strPassword on OK,
 * RunUnlockDialog hands back as UTF-16.
 */
#include "Brennic/panes/CUnlockDialog.h"

#include "Brennic/panes/DialogParts.h"

#include <QLineEdit>
#include <QVBoxLayout>

CUnlockDialog::CUnlockDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CUnlockDialog"));
    setWindowTitle(QStringLiteral("diUnlockTask"));
    auto* layout = new QVBoxLayout(this);
    m_password = AddPasswordRow(this, layout, "diutPassword");
    layout->addSpacing(6);
    AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CUnlockDialog::showEvent(QShowEvent* event)
{
    // Only on the first show is the field filled from m_strPassword and given focus.
    if (!m_initialised) {
        m_initialised = true;
        m_password->setText(m_strPassword);
        m_password->setFocus();
    }
    bn::ui::Dialog::showEvent(event);
}

void CUnlockDialog::accept()
{
    // Copied before the dialog closes, so the text can still be read after exec returns.
    m_strPassword = m_password->text();
    bn::ui::Dialog::accept();
}

bool RunUnlockDialog(QWidget* parent, std::u16string& password)
{
    CUnlockDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    password = dialog.m_strPassword.toStdU16String();
    return true;
}
