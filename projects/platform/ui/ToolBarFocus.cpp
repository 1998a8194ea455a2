#include "platform/ui/ToolBarFocus.h"

#include <QToolBar>

namespace bn::ui {

void keepOutOfTabChain(QToolBar* bar)
{
    if (!bar) return;
    for (QWidget* control : bar->findChildren<QWidget*>()) {
        const Qt::FocusPolicy policy = control->focusPolicy();
        if (policy & Qt::TabFocus) control->setFocusPolicy((policy & Qt::ClickFocus) ? Qt::ClickFocus : Qt::NoFocus);
    }
}

} // namespace bn::ui
