#include "Brennic/notes/CDrawBackGroundImage.h"

#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPaintDevice>
#include <QPainter>

CDrawBackGroundImage::CDrawBackGroundImage()
{
    // The background's own fields mean nothing.
    ClearPenAndBrush();
}

void CDrawBackGroundImage::SetImage(DrawPicture picture)
{
    m_picture = std::move(picture);
    MarkModified();
}

void CDrawBackGroundImage::WriteTo(VgdWriter& file) const
{
    file.Kind(DrawRecordKind::Background);
    CDrawObj::WriteTo(file);
    file.Bytes(m_picture.Png());
}

void CDrawBackGroundImage::ReadFrom(VgdReader& file)
{
    CDrawObj::ReadFrom(file);
    m_picture = DrawPicture::FromPng(file.Bytes());
}

std::vector<QRect> CDrawBackGroundImage::TilePositions(DrawSize client, QSize tile, LONG offset)
{
    std::vector<QRect> tiles;
    const int w = tile.width();
    const int h = tile.height();
    if (w <= 0 || h <= 0 || client.cx <= 0 || client.cy <= 0) return tiles;
    const int columns = client.cx / w + 1;
    const int rows = client.cy / h + 1;
    const int firstY = -int(((offset % h) + h) % h);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j <= rows; ++j)
            tiles.emplace_back(i * w, firstY + j * h, w, h);
    return tiles;
}

void CDrawBackGroundImage::Draw(QPainter& dc) const
{
    const QImage& image = m_picture.Image();
    if (image.isNull()) return;
    DrawSize client = m_pDocument ? m_pDocument->GetWindowSize() : DrawSize{};
    if ((client.cx <= 0 || client.cy <= 0) && dc.device()) client = {dc.device()->width(), dc.device()->height()};
    for (const QRect& tile : TilePositions(client, image.size(), ScrollOffset()))
        dc.drawImage(tile, image);
}
