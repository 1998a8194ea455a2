// The look of a tool bar whose items sit close together: the application's style with no margin
// around the items, the bar's frame as the style draws it. A style of its own for the bar instead
// of a style sheet, which would route every button and box in the bar through the style sheet
// machinery, polishing and painting each one more slowly for the same pixels.
#pragma once
#include <QProxyStyle>

class QToolBar;

namespace bn::ui {

class CompactToolBarStyle : public QProxyStyle
{
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    // Gives `bar` this look; the style lives as long as the bar.
    static void apply(QToolBar* bar);

  private:
    CompactToolBarStyle();
};

} // namespace bn::ui
