/*
 * Each piece of content becomes a new numbered file in the one temporary folder that Open creates.
 * Write and WriteBitmap work only after Open has succeeded. A file is deleted through Remove once
 * the word processor has inserted it.
 */
#include "export/word/ContentFiles.h"

#include "platform/win/Handles.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

HRESULT ContentFiles::Open()
{
    m_folder = std::make_unique<QTemporaryDir>();
    return m_folder->isValid() ? S_OK : E_FAIL;
}

HRESULT ContentFiles::Write(const char* extension, const std::string& bytes, std::string& path)
{
    if (!m_folder || !m_folder->isValid()) return E_FAIL;
    // The counter goes up before it is used, so the first file is content-1 followed by the
    // extension, for example content-1.png.
    const QString name =
        m_folder->filePath(QStringLiteral("content-%1%2").arg(++m_count).arg(QLatin1String(extension)));
    QFile file(name);
    // NewOnly makes the open fail on a name that is already taken rather than overwrite it. A
    // short write also returns E_FAIL.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return E_FAIL;
    path = name.toStdString();
    return S_OK;
}

HRESULT ContentFiles::WriteBitmap(LONG handle, std::string& path)
{
    const QImage* image = bn::win::bitmapHandles().get<QImage>(uint32_t(handle));
    // A handle with no picture behind it is not an error: S_FALSE tells the caller there is
    // nothing to insert, and path is left as it was.
    if (!image || image->isNull()) return S_FALSE;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, "PNG")) return E_FAIL;
    return Write(".png", png.toStdString(), path);
}

void ContentFiles::Remove(const std::string& path)
{
    QFile::remove(QString::fromStdString(path));
}
