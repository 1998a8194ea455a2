#include "platform/ui/CompactToolBarStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QToolBar>

namespace bn::ui {

// A style of the application's kind of its own: a proxy owns its base style.
CompactToolBarStyle::CompactToolBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int CompactToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ToolBarItemMargin) return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void CompactToolBarStyle::apply(QToolBar* bar)
{
    auto* style = new CompactToolBarStyle();
    style->setParent(bar); // a widget does not own the style it is given
    bar->setStyle(style);
}

} // namespace bn::ui
