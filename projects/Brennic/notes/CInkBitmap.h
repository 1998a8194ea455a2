// A rendered ink bitmap: an image with a painter open on it, both in the process's handle tables
// (the image under bitmapHandles as a QImage*, the painter under dcHandles as a QPainter*), so that
// topics and notes can hand out their handles. The handles go when the bitmap is destroyed.
#pragma once
#include "Brennic/core/IInkBitmap.h"

#include <QImage>
#include <QPainter>

#include <memory>

class CInkBitmap final : public IInkBitmap
{
  public:
    // Takes the image; the painter starts on it at once.
    explicit CInkBitmap(QImage image);
    ~CInkBitmap() override;
    CInkBitmap(const CInkBitmap&) = delete;
    CInkBitmap& operator=(const CInkBitmap&) = delete;

    LONG BitmapHandle() const override { return m_bitmapHandle; }
    LONG DcHandle() const override { return m_dcHandle; }
    LONG Width() const override { return m_image.width(); }
    LONG Height() const override { return m_image.height(); }
    std::unique_ptr<IInkBitmap> Stretch(LONG width, LONG height) const override;

    const QImage& Image() const { return m_image; }
    QPainter& Painter() { return *m_painter; }

  private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    LONG m_bitmapHandle = 0;
    LONG m_dcHandle = 0;
};
