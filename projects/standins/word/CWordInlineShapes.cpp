/*
 * AddPicture reads a picture file and checks the file's size and the picture's size. It keeps PNG
 * and JPEG bytes as they are and re-encodes any other readable format as PNG. Then it inserts the
 * picture as a run at the document's insertion point. The returned shape shares that picture and
 * reports its size in points.
 */
#include "standins/word/CWordInlineShapes.h"

#include "platform/com/Bstr.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

using namespace bn::standins::word;

namespace
{

// 64 << 20 is 64 MiB; a larger file is refused before it is read.
constexpr qint64 kMaxPictureFile = 64 << 20;
// Larger pictures are refused rather than decoded.
constexpr int kMaxPicturePixels = 10000;

} // namespace

HRESULT CWordInlineShapes::AddPicture(BSTR FileName, VARIANT*, VARIANT*, VARIANT*, InlineShape** shape)
{
    if (!shape) return E_POINTER;
    *shape = nullptr;
    const std::string path = bn::com::utf16ToUtf8(bn::com::bstrView(FileName));
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFile)
        return fail(E_INVALIDARG, "the picture " + path + " cannot be read");
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray kind = reader.format();
    // The reader takes the size from the file's header, so an oversized picture is refused before
    // it is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPicturePixels || size.height() > kMaxPicturePixels)
        return fail(E_INVALIDARG, "the file " + path + " holds no picture of a size that can be shown");
    auto picture = std::make_shared<Picture>();
    picture->width = size.width();
    picture->height = size.height();
    // PNG and JPEG keep the file's own bytes, with no decode and re-encode.
    if (kind == "png" || kind == "jpeg") {
        picture->bytes = bytes;
        picture->type = kind.toStdString();
    } else {
        const QImage image = reader.read();
        if (image.isNull()) return fail(E_INVALIDARG, "the picture " + path + " cannot be read");
        QBuffer out(&picture->bytes);
        out.open(QIODevice::WriteOnly);
        // Other formats are decoded and stored as PNG, so the picture's type is only ever png or
        // jpeg.
        image.save(&out, "PNG");
        picture->type = "png";
    }
    Run run;
    run.kind = Run::Kind::Picture;
    run.picture = picture;
    // The run and the returned shape share one Picture object.
    m_document->insertRun(std::move(run));
    return bn::com::createInstance<CWordInlineShape>(IID_InlineShape, reinterpret_cast<void**>(shape), picture);
}

HRESULT CWordInlineShape::get_Width(double* width)
{
    if (!width) return E_POINTER;
    *width = m_picture->width * 0.75;
    return S_OK;
}

HRESULT CWordInlineShape::get_Height(double* height)
{
    if (!height) return E_POINTER;
    *height = m_picture->height * 0.75;
    return S_OK;
}
