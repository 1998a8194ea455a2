// The transparency of a topic's background: a slider from opaque (left) to fully transparent
// (right) with the percent of transparency beside it. The value is the topic's alpha, 0 (fully
// transparent) to 255 (opaque).
#pragma once
#include "platform/ui/Dialog.h"

class QLabel;
class QSlider;

class CTransparentDialog : public bn::ui::Dialog
{
  public:
    explicit CTransparentDialog(QWidget* parent = nullptr);

    // Set before the run, read after OK.
    int m_nValue = 255;

    QSlider* Slider() const { return m_slider; }
    QLabel* PercentLabel() const { return m_percent; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnSliderMoved(int position);

    QSlider* m_slider;
    QLabel* m_percent;
    bool m_initialised = false;
};

// The transparency command (32895): true after OK with `alpha` the value chosen.
bool RunTransparentDialog(QWidget* parent, int& alpha);
