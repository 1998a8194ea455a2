#include "platform/ui/LinkOpen.h"

#include "platform/win/ShellOpen.h"

namespace bn::ui {

namespace {

LinkHandler& handler()
{
    static LinkHandler instance;
    return instance;
}

} // namespace

bool isOpenableLink(const QString& target)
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

void setLinkHandler(LinkHandler replacement)
{
    handler() = std::move(replacement);
}

LinkResult openLink(const QString& target)
{
    if (!isOpenableLink(target)) return LinkResult::Refused;
    const bool started = handler() ? handler()(target) : bn::win::shellOpen(target.toStdString());
    return started ? LinkResult::Opened : LinkResult::Failed;
}

} // namespace bn::ui
