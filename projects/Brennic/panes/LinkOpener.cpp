#include "Brennic/panes/LinkOpener.h"

#include "Brennic/panes/PanesText.h"
#include "platform/win/ShellOpen.h"

namespace
{

LinkHandler& Handler()
{
    static LinkHandler handler;
    return handler;
}

} // namespace

bool IsOpenableLink(const QString& target)
{
    for (const QChar c : target)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    const qsizetype colon = target.indexOf(u':');
    if (colon <= 0) return false;
    const QString scheme = target.left(colon).toLower();
    if (scheme == QLatin1String("mailto")) return target.size() > colon + 1;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return target.mid(colon, 3) == QLatin1String("://") && target.size() > colon + 3;
}

void SetLinkHandler(LinkHandler handler)
{
    Handler() = std::move(handler);
}

LinkResult OpenLink(const QString& target)
{
    if (!IsOpenableLink(target)) return LinkResult::Refused;
    const bool started = Handler() ? Handler()(target) : bn::win::shellOpen(target.toStdString());
    return started ? LinkResult::Opened : LinkResult::Failed;
}

bool OpenLinkOrSay(QWidget* parent, const QString& target)
{
    switch (OpenLink(target)) {
    case LinkResult::Opened:
        return true;
    case LinkResult::Refused:
        ShowPaneMessage(parent, u"sLinkRefused", target);
        return false;
    case LinkResult::Failed:
        ShowPaneMessage(parent, u"sLinkOpenFailed", target);
        return false;
    }
    return false;
}
