#include "Brennic/notes/DrawPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtGlobal>

namespace {

// Decodes with a bound on the memory a hostile header can ask for.
QImage Decode(QIODevice& device, const QByteArray& format, std::string* error)
{
    QImageReader reader(&device, format);
    reader.setAllocationLimit(DrawPicture::MaxMegabytes);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > DrawPicture::MaxSide || size.height() > DrawPicture::MaxSide)) {
        if (error) *error = "picture too large";
        return {};
    }
    QImage image;
    if (!reader.read(&image)) {
        if (error) *error = reader.errorString().toStdString();
        return {};
    }
    return image;
}

} // namespace

const QImage& DrawPicture::Image() const
{
    static const QImage none;
    return m_data ? m_data->image : none;
}

std::span<const BYTE> DrawPicture::Png() const
{
    if (!m_data) return {};
    return m_data->png;
}

DrawPicture DrawPicture::FromPng(std::vector<BYTE> png)
{
    if (png.empty()) return {};
    auto data = std::make_shared<Data>();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    std::string error;
    data->image = Decode(buffer, "png", &error);
    if (data->image.isNull() && !png.empty()) qWarning("A picture of a drawing cannot be shown: %s", error.c_str());
    data->png = std::move(png);
    DrawPicture picture;
    picture.m_data = std::move(data);
    return picture;
}

std::optional<DrawPicture> DrawPicture::FromImage(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        qWarning("A picture cannot be stored as PNG: %s", qPrintable(writer.errorString()));
        return std::nullopt;
    }
    auto data = std::make_shared<Data>();
    data->image = image;
    data->png.assign(bytes.begin(), bytes.end());
    DrawPicture picture;
    picture.m_data = std::move(data);
    return picture;
}

std::optional<DrawPicture> DrawPicture::FromFile(const std::filesystem::path& file, std::string* error)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString().toStdString();
        return std::nullopt;
    }
    const QImage image = Decode(in, QByteArray(), error);
    if (image.isNull()) return std::nullopt;
    auto picture = FromImage(image);
    if (!picture && error) *error = "the picture cannot be stored as PNG";
    return picture;
}
