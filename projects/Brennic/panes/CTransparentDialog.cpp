/*
 * A dialog whose slider, range 0 to 255, sets a topic's alpha as 255 minus the position, with the
 * percent label updated on each move. The alpha in m_nValue is put into the slider on the first
 * show and read back from m_nValue after OK, so it must be set before exec.
 */
#include "Brennic/panes/CTransparentDialog.h"

#include "Brennic/panes/CFontPage.h"
#include "Brennic/panes/DialogParts.h"
#include "common/IntToBstr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

CTransparentDialog::CTransparentDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CTransparentDialog"));
    setWindowTitle(QStringLiteral("diTransparentDialog"));
    auto* label = new QLabel(QStringLiteral("diTransparent"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setMinimumWidth(220);
    label->setBuddy(m_slider);
    m_percent = new QLabel(QStringLiteral("100"), this);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "100", so the label keeps its width as the number gets shorter.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    auto* percentSign = new QLabel(QStringLiteral("%"), this);
    connect(m_slider, &QSlider::valueChanged, this, &CTransparentDialog::OnSliderMoved);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_slider, 1);
    auto* percent = new QHBoxLayout; // the sign right after its number
    percent->setSpacing(1);
    percent->addWidget(m_percent);
    percent->addWidget(percentSign);
    row->addLayout(percent);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CTransparentDialog::showEvent(QShowEvent* event)
{
    // Done on the first show only, so a m_nValue set between construction and exec is the one the
    // slider starts at.
    if (!m_initialised) {
        m_initialised = true;
        const int value = m_nValue;
        m_slider->setRange(0, 255);
        m_slider->setValue(SliderPositionForAlpha(value));
        // setValue emits valueChanged only when the position changes, for instance not when it
        // stays at 0, so the label and m_nValue are set explicitly.
        OnSliderMoved(m_slider->value()); // also when the position did not change
    }
    bn::ui::Dialog::showEvent(event);
}

void CTransparentDialog::OnSliderMoved(int position)
{
    // Position 0 gives alpha 255; position 255 gives alpha 0.
    m_nValue = 255 - position;
    bn::com::CComBSTR text;
    if (SUCCEEDED(IntToBstr(text, TransparencyPercent(position))))
        m_percent->setText(QString::fromStdU16String(std::u16string(text.view())));
}

bool RunTransparentDialog(QWidget* parent, int& alpha)
{
    CTransparentDialog dialog(parent);
    dialog.m_nValue = alpha;
    // On cancel, alpha is left as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    alpha = dialog.m_nValue;
    return true;
}
