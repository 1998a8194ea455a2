#include "Brennic/notes/CDrawImage.h"

#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPainter>

CDrawImage::CDrawImage(const DrawRect& position, DrawPicture picture)
    : CDrawObj(position), m_picture(std::move(picture))
{
    ClearPenAndBrush();
}

void CDrawImage::WriteTo(VgdWriter& file) const
{
    file.Kind(DrawRecordKind::Picture);
    CDrawObj::WriteTo(file);
    file.Bytes(m_picture.Png());
}

void CDrawImage::ReadFrom(VgdReader& file)
{
    CDrawObj::ReadFrom(file);
    m_picture = DrawPicture::FromPng(file.Bytes());
}

void CDrawImage::Draw(QPainter& dc) const
{
    const QImage& image = m_picture.Image();
    if (image.isNull()) return;
    dc.drawImage(ToQRect(m_position.Normalized().Offset(0, -ScrollOffset())), image);
}

std::unique_ptr<CDrawObj> CDrawImage::Clone() const
{
    auto copy = std::unique_ptr<CDrawImage>(new CDrawImage(*this));
    copy->SetDocument(nullptr);
    return copy;
}
