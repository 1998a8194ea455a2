#include "platform/ui/IconThemeWarmup.h"

#include <QIcon>

namespace bn::ui
{

IconThemeWarmup::IconThemeWarmup()
{
    // The loader takes the theme's name from the platform on this thread first.
    if (QIcon::themeName().isEmpty()) return;
    m_thread = std::thread([] {
        // The names the style asks for the folder pictures; any name reads the theme.
        QIcon::fromTheme(QStringLiteral("folder"));
        QIcon::fromTheme(QStringLiteral("folder-open"));
    });
}

IconThemeWarmup::~IconThemeWarmup()
{
    wait();
}

void IconThemeWarmup::wait()
{
    if (m_thread.joinable()) m_thread.join();
}

} // namespace bn::ui
