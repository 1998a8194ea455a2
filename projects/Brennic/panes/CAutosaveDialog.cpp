/*
 * Shows the autosave switch and its interval, and moves both between the dialog's public fields,
 * its widgets and the global settings. RunAutosaveDialog fills the fields from g_pParams before
 * exec. showEvent copies the fields into the widgets the first time the dialog appears. accept
 * parses the interval and writes the fields back. After OK the runner stores the fields in the
 * settings and then calls the timer callback.
 */
#include "Brennic/panes/CAutosaveDialog.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/panes/COtherPage.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"
#include "common/ParseInteger.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAutosaveDialog::CAutosaveDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CAutosaveDialog"));
    setWindowTitle(QStringLiteral("diAutosaveDialog"));
    m_check = new QCheckBox(QStringLiteral("diasEnableAutosave"), this);
    auto* every = new QLabel(QStringLiteral("diasAutosaveEvery"), this);
    m_interval = new QLineEdit(this);
    MakeDigitsOnly(m_interval);
    m_interval->setFixedWidth(48);
    m_interval->setAlignment(Qt::AlignRight);
    every->setBuddy(m_interval);
    auto* minutes = new QLabel(QStringLiteral("diasMinutes"), this);
    BindIntervalToCheck(m_check, m_interval);

    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(every);
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(minutes);
    intervalRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    layout->addLayout(intervalRow);
    layout->addSpacing(8);
    AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CAutosaveDialog::showEvent(QShowEvent* event)
{
    // Only the first show loads the widgets, so hiding and showing the dialog again keeps what the
    // user typed; fields changed after that first show never reach the widgets.
    if (!m_initialised) {
        m_initialised = true;
        m_check->setChecked(m_bEnableAutosave != 0);
        m_interval->setText(QString::number(m_nAutosaveMinutes));
        // The interval box starts enabled only when autosave is on, and any non-zero field value
        // counts as on.
        m_interval->setEnabled(m_bEnableAutosave != 0);
    }
    bn::ui::Dialog::showEvent(event);
}

void CAutosaveDialog::accept()
{
    // The interval is parsed even while autosave is switched off, so text that ParseInteger
    // rejects blocks OK in both states.
    LONG minutes = 0;
    const std::u16string text = m_interval->text().toStdU16String();
    // On a rejected interval the dialog stays open with focus on the box, and neither field
    // changes.
    if (!ParseInteger(text.c_str(), minutes)) {
        ShowPaneMessage(this, u"sEnterInteger");
        m_interval->setFocus();
        return;
    }
    m_bEnableAutosave = m_check->isChecked() ? 1 : 0;
    m_nAutosaveMinutes = minutes;
    bn::ui::Dialog::accept();
}

bool RunAutosaveDialog(QWidget* parent, const std::function<void()>& updateAutosaveTimer)
{
    CAutosaveDialog dialog(parent);
    // Without a settings object the dialog starts from 0 and 0, and OK stores nothing, though the
    // callback still runs.
    if (g_pParams) {
        dialog.m_bEnableAutosave = g_pParams->EnableAutosave;
        dialog.m_nAutosaveMinutes = g_pParams->AutosaveMinutes;
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    if (g_pParams) {
        g_pParams->EnableAutosave = dialog.m_bEnableAutosave;
        g_pParams->AutosaveMinutes = CParams::ClampAutosaveMinutes(dialog.m_nAutosaveMinutes);
    }
    // The callback runs after the settings are written, so it sees the new values; an empty
    // function is skipped.
    if (updateAutosaveTimer) updateAutosaveTimer();
    return true;
}
