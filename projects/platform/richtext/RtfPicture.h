// Pictures in rich text. PNG and JPEG pictures are drawn; every other picture kind (Windows
// metafiles, enhanced metafiles, Mac pictures) is kept as the RTF group it came in, byte for byte,
// and drawn as a placeholder of its size, so writing the document gives the picture back unchanged.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace bn::richtext {

// Properties of a picture's QTextImageFormat.
enum PictureProperty {
    // QByteArray: the whole "{\pict ...}" group of a picture kept as it was read.
    RawPictGroupProperty = QTextFormat::UserProperty + 0x5210,
    // QByteArray: the PNG or JPEG file bytes of a picture as read or inserted.
    EncodedPictureProperty,
    // QString: "png" or "jpeg", the kind of EncodedPictureProperty.
    EncodedKindProperty,
};

// The file a picture is written with: the PNG or JPEG bytes it was read or inserted with, else its
// image as PNG (for a picture kept as its RTF group, what the reader drew of it); `kind` gets "png"
// or "jpeg" and `image` the picture's image. Empty for a picture whose image the document lacks.
QByteArray pictureFileBytes(const QTextDocument& document, const QTextImageFormat& format, QString* kind = nullptr,
                            QImage* image = nullptr);

// A grey framed box of `size` with a small picture sign, standing in for a picture Qt cannot draw.
QImage placeholderImage(QSize size);

// Registers `image` as a new image resource of `document` and returns its name.
QString addPictureResource(QTextDocument& document, const QImage& image);

// The image format of an inserted picture file's bytes: PNG and JPEG keep their bytes; any other
// image Qt reads is kept as PNG. An invalid format (isValid() false) when the bytes are no image.
// `maxWidth` (pixels, 0 for none) scales a wider picture down for display.
QTextImageFormat pictureFormat(QTextDocument& document, const QByteArray& fileBytes, int maxWidth = 0);

} // namespace bn::richtext
