#include "Brennic/panes/CPrintingOptionsDialog.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPrintingOptionsDialog::CPrintingOptionsDialog(QWidget* parent) : QDialog(parent)
{
    // Texts are translation keys until the dialog is shown.
    setWindowTitle(QStringLiteral("diPrintOptions"));
    m_all = new QRadioButton(QStringLiteral("dipoPrintAll"), this);
    m_selected = new QRadioButton(QStringLiteral("dipoPrintSelected"), this);
    m_text = new QCheckBox(QStringLiteral("dipoPrintTopicText"), this);
    m_notes = new QCheckBox(QStringLiteral("dipoPrintTopicNotes"), this);
    auto* range = new QButtonGroup(this);
    range->addButton(m_all, IDC_PRINT_ALL);
    range->addButton(m_selected, IDC_PRINT_SELECTED);
    auto* ok = new QPushButton(QStringLiteral("diOK"), this);
    auto* cancel = new QPushButton(QStringLiteral("diCancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(m_text, &QCheckBox::clicked, this, [this] { m_notes->setEnabled(m_text->isChecked()); });
    connect(m_notes, &QCheckBox::clicked, this, [this] { m_text->setEnabled(m_notes->isChecked()); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_all);
    layout->addWidget(m_selected);
    layout->addSpacing(6);
    layout->addWidget(m_text);
    layout->addWidget(m_notes);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CPrintingOptionsDialog::InitDialog()
{
    (m_nPrintAll ? m_all : m_selected)->setChecked(true);
    if (g_pTranslator) g_pTranslator->TranslateChildControls(this);
    m_text->setChecked(true);
    m_notes->setChecked(true);
    m_text->setEnabled(true);
    m_notes->setEnabled(true);
    m_selected->setEnabled(m_bSelectionAvailable);
}

int CPrintingOptionsDialog::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CPrintingOptionsDialog::accept()
{
    m_bPrintTopicText = m_text->isChecked();
    m_bPrintTopicNotes = m_notes->isChecked();
    m_nPrintAll = m_all->isChecked() ? 1 : 0;
    QDialog::accept();
}
