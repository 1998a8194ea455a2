/*
 * Loads the notifier's pictures from the BNNotify.res folder beside the program and keeps each
 * file in a cache after its first load, a failed load as a null pixmap.
 */
#include "Addins/Alarm/notify/NotifyPictures.h"

#include "platform/win/Folders.h"

#include <QHash>
#include <QString>

namespace
{

QPixmap Load(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const std::filesystem::path file = bn::win::programFolder() / "BNNotify.res" / name.toStdString();
        it = cache.insert(name, QPixmap(QString::fromStdString(file.string())));
    }
    return *it;
}

} // namespace

namespace NotifyPictures
{

QPixmap Picture(int id)
{
    return Load(QString::number(id) + QStringLiteral(".png"));
}

QIcon ProgramIcon()
{
    return QIcon(Picture(128));
}

QIcon ToolBarImage(int index)
{
    const QPixmap strip = Load(QStringLiteral("toolbar128.png"));
    // The strip holds 16-pixel squares side by side: index 2 is the square at x 32, and an index
    // past the strip's width gives an empty icon.
    if (strip.width() < 16 * (index + 1)) return {};
    return QIcon(strip.copy(16 * index, 0, 16, 16));
}

} // namespace NotifyPictures
