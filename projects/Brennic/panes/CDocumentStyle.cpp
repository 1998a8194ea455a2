/*
 * Runs the document-mode question with a countdown that accepts it on its own. On the first show
 * it picks the radio button from DocumentModeStartsSingle and starts a timer. Each Tick lowers
 * m_nSecondsLeft and refreshes the label. accept stores the chosen mode through
 * StoreDocumentModeChoice, and done stops the timer however the dialog ends.
 */
#include "Brennic/panes/CDocumentStyle.h"

#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"
#include "common/IntToBstr.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDocumentStyle::CDocumentStyle(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CDocumentStyle"));
    setWindowTitle(QStringLiteral("diChooseDocMode"));
    m_single = new QRadioButton(QStringLiteral("diSingleDocument"), this);
    m_multiple = new QRadioButton(QStringLiteral("diMultiplyDocument"), this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_single);
    group->addButton(m_multiple);
    auto* closes = new QLabel(QStringLiteral("diAutocloseAfter"), this);
    m_countdown = new QLabel(this);

    auto* countdownRow = new QHBoxLayout;
    countdownRow->addWidget(closes);
    countdownRow->addWidget(m_countdown);
    countdownRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_single);
    layout->addWidget(m_multiple);
    layout->addSpacing(6);
    layout->addLayout(countdownRow);
    layout->addSpacing(6);
    m_ok = AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // One tick a second; starting from five seconds, the fifth tick brings the count to 0 and
    // accepts.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CDocumentStyle::Tick);
}

void CDocumentStyle::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    bn::ui::Dialog::showEvent(event);
}

void CDocumentStyle::OnInitDialog()
{
    translate();
    (DocumentModeStartsSingle() ? m_single : m_multiple)->setChecked(true);
    ShowCountdown();
    m_timer.start();
}

void CDocumentStyle::ShowCountdown()
{
    bn::com::CComBSTR number;
    QString seconds = QString::number(m_nSecondsLeft);
    // The number is formatted by IntToBstr when that succeeds, else QString::number's text is
    // kept; for example 3 gives "3 " followed by the translated seconds word.
    if (SUCCEEDED(IntToBstr(number, m_nSecondsLeft)))
        seconds = QString::fromStdU16String(std::u16string(number.view()));
    m_countdown->setText(seconds + u' ' + PaneText(u"sSmallSecconds"));
}

void CDocumentStyle::Tick()
{
    --m_nSecondsLeft;
    ShowCountdown();
    // The test is <= rather than ==, so a count already at or below zero still ends the dialog.
    if (m_nSecondsLeft <= 0) accept();
}

void CDocumentStyle::accept()
{
    m_timer.stop();
    // A choice the registry does not take is not made: the host-map adapters read the switch.
    if (!StoreDocumentModeChoice(m_single->isChecked())) ShowPaneMessage(this, u"sDocModeNotStored");
    // The dialog is accepted even when storing failed, after the message has been shown.
    bn::ui::Dialog::accept();
}

void CDocumentStyle::done(int result)
{
    m_timer.stop(); // however the dialog closes, no tick comes after it
    bn::ui::Dialog::done(result);
}

bool RunDocumentStyleDialog(QWidget* parent)
{
    CDocumentStyle dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
