#include "Brennic/notes/CInkBitmap.h"

#include "platform/win/Handles.h"

CInkBitmap::CInkBitmap(QImage image) : m_image(std::move(image))
{
    m_painter = std::make_unique<QPainter>(&m_image);
    m_bitmapHandle = LONG(bn::win::bitmapHandles().add(&m_image));
    m_dcHandle = LONG(bn::win::dcHandles().add(m_painter.get()));
}

CInkBitmap::~CInkBitmap()
{
    bn::win::dcHandles().remove(uint32_t(m_dcHandle));
    bn::win::bitmapHandles().remove(uint32_t(m_bitmapHandle));
    m_painter->end();
}

std::unique_ptr<IInkBitmap> CInkBitmap::Stretch(LONG width, LONG height) const
{
    if (width <= 0 || height <= 0) return nullptr;
    // What the painter has drawn so far is in the image already: painting on an image is direct.
    return std::make_unique<CInkBitmap>(m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
