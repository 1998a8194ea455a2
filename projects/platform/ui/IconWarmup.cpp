#include "platform/ui/IconWarmup.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>

namespace bn::ui
{

IconWarmup::IconWarmup()
{
    // The icon loader takes the theme's name from the platform on this thread, before the other
    // thread uses it.
    const bool themed = !QIcon::themeName().isEmpty();
    m_thread = std::thread([themed] {
        // A reader that must find the format of a picture by its bytes asks every plug-in, which
        // loads them; a reader's plug-ins belong to the user-interface thread whoever loads them.
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_ARGB32).save(&out, "PNG");
        QBuffer in(&png);
        in.open(QIODevice::ReadOnly);
        QImageReader(&in).format();
        if (!themed) return;
        // The names the style asks for the folder pictures; any name reads the theme.
        QIcon::fromTheme(QStringLiteral("folder"));
        QIcon::fromTheme(QStringLiteral("folder-open"));
    });
}

IconWarmup::~IconWarmup()
{
    wait();
}

void IconWarmup::wait()
{
    if (m_thread.joinable()) m_thread.join();
}

} // namespace bn::ui
