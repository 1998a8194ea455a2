#include "Brennic/panes/BackgroundPicture.h"

#include <QDir>
#include <QStringList>

bool IsBackgroundPicture(const QString& imagesRoot, const QString& picturePath)
{
    if (imagesRoot.isEmpty() || picturePath.isEmpty()) return false;
    const QString root = QDir::cleanPath(imagesRoot) + QLatin1Char('/');
    const QString picture = QDir::cleanPath(picturePath);
    if (!picture.startsWith(root)) return false;
    QStringList folders = picture.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!folders.isEmpty()) folders.removeLast(); // the file's own name
    for (const QString& folder : folders) {
        if (folder.compare(QLatin1String(kBackgroundFolderName), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}
