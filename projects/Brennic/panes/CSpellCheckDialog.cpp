/*
 * Shows a dialog with an editable list that FillDictionaryList fills, starting from the dictionary
 * name it is given, plus OK and Cancel buttons. accept checks the trimmed typed text with
 * TaskInfoDispatcher::IsValidDictionaryName. Only a valid name is stored and closes the dialog.
 * After Cancel, Dictionary() still returns the name passed to the constructor.
 */
#include "Brennic/panes/CSpellCheckDialog.h"

#include "Brennic/panes/DictionaryList.h"
#include "Brennic/panes/TaskInfoDispatcher.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSpellCheckDialog::CSpellCheckDialog(const QString& dictionary, QWidget* parent)
    : bn::ui::Dialog(parent), m_dictionary(dictionary)
{
    setObjectName(QStringLiteral("dialog224"));
    setWindowTitle(QStringLiteral("diDictionaries"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("didDictionaries"), this));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("c%1").arg(IdList));
    m_list->setEditable(true);
    // Typed text never becomes a new list entry; it is only read back in accept.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setMinimumWidth(250);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("diOK"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    // Enter reaches accept too, so a typed name is validated the same way as a click on OK.
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("diCancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    FillDictionaryList(m_list, dictionary);
}

void CSpellCheckDialog::accept()
{
    // Surrounding spaces are dropped before the check, so " name " is checked and stored as
    // "name".
    const QString name = m_list->currentText().trimmed();
    if (!TaskInfoDispatcher::IsValidDictionaryName(name)) {
        m_list->setFocus();
        return; // stays open: the name names no dictionary of the folder
    }
    m_dictionary = name;
    QDialog::accept();
}
