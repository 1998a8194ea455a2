/*
 * Decodes library pictures with Qt's image reader, applying each file's orientation and capping
 * the allocation limit first; thumbnails are fitted and centred on a transparent 32-pixel square.
 */
#include "Brennic/panes/PictureThumbnail.h"

#include <QImageReader>
#include <QPainter>

namespace
{

void limitAllocation()
{
    // Lowers the process-wide limit to 256 MB when it is higher or 0 (no limit), and never raises
    // a lower one.
    if (QImageReader::allocationLimit() > kPictureAllocationLimitMb || QImageReader::allocationLimit() == 0)
        QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
}

} // namespace

QImage LoadThumbnail(const QString& path)
{
    limitAllocation();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Asks the decoder for the fitted size, e.g. 640 x 480 becomes 32 x 24; expandedTo keeps a
    // 1000 x 10 strip from scaling to zero height.
    if (size.isValid() && (size.width() > kThumbnailSize || size.height() > kThumbnailSize))
        reader.setScaledSize(size.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull()) return image;
    // Scaled again where the format ignored the requested size or reported none.
    if (image.width() > kThumbnailSize || image.height() > kThumbnailSize)
        image = image.scaled(kThumbnailSize, kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centred on a transparent square, as the list shows every thumbnail at one size.
    QImage square(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage(QPoint((kThumbnailSize - image.width()) / 2, (kThumbnailSize - image.height()) / 2), image);
    painter.end();
    return square;
}

QImage LoadPicture(const QString& path)
{
    limitAllocation();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}
