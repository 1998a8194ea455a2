/*
 * Moves pictures between image files and a QTextDocument. pictureFormat decodes an inserted file
 * and registers its image under a fresh name from addPictureResource. Only for PNG and JPEG does
 * it store the file bytes and their kind on the format. pictureFileBytes later returns those
 * stored bytes unchanged, or re-encodes the document's image as PNG. placeholderImage draws a grey
 * framed box with a landscape sign.
 */
#include "platform/richtext/RtfPicture.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

namespace bn::richtext {

// The image is looked up first as the document resource named by the format, as a QImage and then
// as a QPixmap, and only after that decoded from the stored bytes. If none gives an image, the
// result is empty and kind and image are left untouched.
QByteArray pictureFileBytes(const QTextDocument& document, const QTextImageFormat& format, QString* kind, QImage* image)
{
    QByteArray bytes = format.property(EncodedPictureProperty).toByteArray();
    QString encoded = format.property(EncodedKindProperty).toString();
    QImage picture;
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.canConvert<QImage>()) picture = resource.value<QImage>();
    if (picture.isNull() && resource.canConvert<QPixmap>()) picture = resource.value<QPixmap>().toImage();
    if (picture.isNull() && !bytes.isEmpty()) picture.loadFromData(bytes);
    if (picture.isNull()) return {};
    // A format with no bytes, or with a kind such as "bmp", is saved again as PNG.
    if (bytes.isEmpty() || (encoded != QLatin1String("png") && encoded != QLatin1String("jpeg"))) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        encoded = QStringLiteral("png");
    }
    if (kind) *kind = encoded;
    if (image) *image = std::move(picture);
    return bytes;
}

QImage placeholderImage(QSize size)
{
    // Each side is kept between 16 and 4000 pixels, so a 0×0 request gives 16×16.
    size = size.expandedTo(QSize(16, 16)).boundedTo(QSize(4000, 4000));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&image);
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    // A small landscape sign in the middle: a frame, a sun and a hill.
    const int s = std::min(24, std::min(size.width(), size.height()) - 6);
    if (s >= 10) {
        const QRect sign((size.width() - s) / 2, (size.height() - s) / 2, s, s * 3 / 4);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRect(sign);
        p.setBrush(QColor(0xA0, 0xA0, 0xA0));
        p.drawEllipse(QPointF(sign.left() + s * 0.3, sign.top() + s * 0.25), s * 0.08, s * 0.08);
        const QPointF hill[] = {{double(sign.left()), double(sign.bottom())},
                                {sign.left() + s * 0.45, sign.top() + s * 0.35},
                                {double(sign.right()), double(sign.bottom())}};
        p.drawPolygon(hill, 3);
    }
    return image;
}

QString addPictureResource(QTextDocument& document, const QImage& image)
{
    // fetchAndAddRelaxed returns the old value, so the names run bnpicture:1, bnpicture:2 and so
    // on, each unique across every document in the process.
    static QAtomicInt counter;
    const QString name = QStringLiteral("bnpicture:%1").arg(counter.fetchAndAddRelaxed(1) + 1);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

QTextImageFormat pictureFormat(QTextDocument& document, const QByteArray& fileBytes, int maxWidth)
{
    QTextImageFormat format;
    QBuffer buffer;
    buffer.setData(fileBytes);
    QImageReader reader(&buffer);
    const QByteArray kind = reader.format();
    QImage image = reader.read();
    if (image.isNull()) return format;
    format.setName(addPictureResource(document, image));
    if (kind == "png" || kind == "jpeg") {
        format.setProperty(EncodedPictureProperty, fileBytes);
        format.setProperty(EncodedKindProperty, QString::fromLatin1(kind));
    }
    double width = image.width(), height = image.height();
    // Only the display size shrinks, and the aspect ratio is kept: a 2000×1000 image with maxWidth
    // 500 shows at 500×250.
    if (maxWidth > 0 && width > maxWidth) {
        height = height * maxWidth / width;
        width = maxWidth;
    }
    format.setWidth(width);
    format.setHeight(height);
    return format;
}

} // namespace bn::richtext
