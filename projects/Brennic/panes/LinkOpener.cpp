#include "Brennic/panes/LinkOpener.h"

#include "Brennic/panes/PanesText.h"

bool OpenLinkOrSay(QWidget* parent, const QString& target)
{
    switch (bn::ui::openLink(target)) {
    case bn::ui::LinkResult::Opened:
        return true;
    case bn::ui::LinkResult::Refused:
        ShowPaneMessage(parent, u"sLinkRefused", target);
        return false;
    case bn::ui::LinkResult::Failed:
        ShowPaneMessage(parent, u"sLinkOpenFailed", target);
        return false;
    }
    return false;
}
