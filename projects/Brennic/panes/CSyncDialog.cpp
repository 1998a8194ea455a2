/*
 * Asks for a direction with two exclusive radio buttons, whose clicks set m_nChoice to 1 (the
 * first button) or 0 (the second). On the first show the first button is checked. RunSyncDialog
 * runs the dialog modally and turns an accepted choice of 1 into towardsHost.
 */
#include "Brennic/panes/CSyncDialog.h"

#include "Brennic/panes/DialogParts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSyncDialog::CSyncDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CSyncDialog"));
    setWindowTitle(QStringLiteral("Synchronize dialog"));
    auto* saveTo = new QLabel(QStringLiteral("Save to:"), this);
    m_host = new QRadioButton(QStringLiteral("Mind Manager"), this);
    m_program = new QRadioButton(QStringLiteral("Brennic"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_host);
    group->addButton(m_program);
    // clicked fires only on user action, not on setChecked, so checking the first button in
    // showEvent leaves m_nChoice at its initial 1, which matches that button.
    connect(m_host, &QRadioButton::clicked, this, [this] { m_nChoice = 1; });
    connect(m_program, &QRadioButton::clicked, this, [this] { m_nChoice = 0; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(saveTo);
    for (QRadioButton* radio : {m_host, m_program}) {
        auto* row = new QHBoxLayout;
        row->addSpacing(16);
        row->addWidget(radio);
        layout->addLayout(row);
    }
    layout->addSpacing(8);
    AddOkCancelRow(this, layout);
    // The dialog keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSyncDialog::showEvent(QShowEvent* event)
{
    // Only the first show sets the check, so a dialog shown again keeps the user's last pick.
    if (!m_initialised) {
        m_initialised = true;
        m_host->setChecked(true);
    }
    bn::ui::Dialog::showEvent(event);
}

bool RunSyncDialog(QWidget* parent, bool& towardsHost)
{
    CSyncDialog dialog(parent);
    // On cancel towardsHost is left as the caller had it.
    if (dialog.exec() != QDialog::Accepted) return false;
    towardsHost = dialog.Choice() == 1;
    return true;
}
