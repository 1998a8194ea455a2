/*
 * Asks for an attachment's new name without its extension. The field starts with the current name
 * fully selected, so typing replaces it. accept checks the text together with the kept extension
 * and stores it only when it is valid, so after Cancel GetName still returns the starting name.
 */
#include "Brennic/panes/CBNRenameAttachmentDlg.h"

#include "Brennic/panes/AttachmentText.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CBNRenameAttachmentDlg::CBNRenameAttachmentDlg(const QString& name, const QString& extension, QWidget* parent)
    : bn::ui::Dialog(parent), m_strName(name), m_strExtension(extension)
{
    setObjectName(QStringLiteral("CBNRenameAttachmentDlg"));
    setWindowTitle(QStringLiteral("sRenameDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("sName"), this);
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QString::number(NameEditId));
    m_edit->setMinimumWidth(260);
    m_edit->selectAll();
    label->setBuddy(m_edit);
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    layout->addSpacing(6);
    AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CBNRenameAttachmentDlg::accept()
{
    const QString text = m_edit->text();
    if (!IsValidAttachmentName(text, m_strExtension)) {
        // An invalid name keeps the dialog open, and the message shows the rejected text.
        ShowPaneMessage(this, u"sInvalidFileName", text);
        return;
    }
    m_strName = text;
    bn::ui::Dialog::accept();
}
