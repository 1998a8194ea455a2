/*
 * Builds the find dialog and moves a CFindDialog::Options value through it. RunFindDialog copies
 * the caller's options into m_options, and the first show pushes them into the check boxes and the
 * text field. accept reads the controls back into m_options before closing. Only after accept are
 * they copied out to the caller, so Cancel leaves the caller's options as they were.
 */
#include "Brennic/panes/CFindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindDialog::CFindDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CFindDialog"));
    setWindowTitle(QStringLiteral("diFindDialog"));
    auto* what = new QLabel(QStringLiteral("difdFindWhat"), this);
    m_text = new QLineEdit(this);
    m_text->setMinimumWidth(220);
    // The buddy lets the label's mnemonic move focus to the text field.
    what->setBuddy(m_text);
    m_matchCase = new QCheckBox(QStringLiteral("difdMatchCase"), this);
    m_wholeWord = new QCheckBox(QStringLiteral("difdMatchWord"), this);
    auto* lookAt = new QGroupBox(QStringLiteral("difdLookAt"), this);
    m_captions = new QCheckBox(QStringLiteral("difdTopicCaptions"), lookAt);
    m_notes = new QCheckBox(QStringLiteral("difdTextNotes"), lookAt);
    m_resources = new QCheckBox(QStringLiteral("difdResources"), lookAt);
    m_categories = new QCheckBox(QStringLiteral("difdCategories"), lookAt);
    auto* find = new QPushButton(QStringLiteral("difdFind"), this);
    auto* cancel = new QPushButton(QStringLiteral("diCancel"), this);
    // As the default button, Enter in the text field runs the find.
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, &CFindDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CFindDialog::reject);

    // The four places to look in, laid out two by two inside the group box.
    auto* lookLayout = new QGridLayout(lookAt);
    lookLayout->addWidget(m_captions, 0, 0);
    lookLayout->addWidget(m_notes, 0, 1);
    lookLayout->addWidget(m_resources, 1, 0);
    lookLayout->addWidget(m_categories, 1, 1);
    auto* whatRow = new QHBoxLayout;
    whatRow->addWidget(what);
    whatRow->addWidget(m_text, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(whatRow);
    left->addWidget(m_matchCase);
    left->addWidget(m_wholeWord);
    left->addWidget(lookAt);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CFindDialog::showEvent(QShowEvent* event)
{
    // Only the first show loads the options, so a later show keeps what the user changed.
    if (!m_initialised) {
        m_initialised = true;
        m_matchCase->setChecked(m_options.matchCase);
        m_wholeWord->setChecked(m_options.matchWholeWord);
        m_resources->setChecked(m_options.lookInResources);
        m_categories->setChecked(m_options.lookInCategories);
        m_captions->setChecked(m_options.lookInCaptions);
        m_notes->setChecked(m_options.lookInNotes);
        m_text->setText(m_options.text);
        // The old text is selected so that typing replaces it.
        m_text->selectAll();
        m_text->setFocus();
    }
    bn::ui::Dialog::showEvent(event);
}

void CFindDialog::accept()
{
    m_options.matchCase = m_matchCase->isChecked();
    m_options.matchWholeWord = m_wholeWord->isChecked();
    m_options.lookInResources = m_resources->isChecked();
    m_options.lookInCategories = m_categories->isChecked();
    m_options.lookInCaptions = m_captions->isChecked();
    m_options.lookInNotes = m_notes->isChecked();
    m_options.text = m_text->text();
    // The options are read before the base accept, so they are set when exec returns Accepted.
    bn::ui::Dialog::accept();
}

bool RunFindDialog(QWidget* parent, CFindDialog::Options& options)
{
    CFindDialog dialog(parent);
    dialog.m_options = options;
    // When rejected, false is returned and `options` is not touched.
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.m_options;
    return true;
}
