// Drawing over QPainter as the platform's owner-drawn controls were written: rectangles are
// end-exclusive (right and bottom name the first pixels outside), a line drawn to a point stops one
// pixel short of it, and colours are COLORREF values 0x00BBGGRR. Every owner-drawn control paints
// through these, so a pixel rule is written once. Shapes are filled pixel rows: no antialiasing, no
// pen width, exactly the pixels the platform would set.
#pragma once
#include "platform/ui/Gdi.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace bn::ui
{

// The pixels from left to right - 1 and top to bottom - 1; empty when right <= left or bottom <= top.
inline QRect winRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// FillRect.
inline void fillWinRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& color)
{
    if (right > left && bottom > top) painter.fillRect(winRect(left, top, right, bottom), color);
}

// FrameRect: a one-pixel border on the inside edge of the rectangle.
inline void frameWinRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& color)
{
    if (right <= left || bottom <= top) return;
    fillWinRect(painter, left, top, right, top + 1, color);
    fillWinRect(painter, left, bottom - 1, right, bottom, color);
    fillWinRect(painter, left, top, left + 1, bottom, color);
    fillWinRect(painter, right - 1, top, right, bottom, color);
}

// Rectangle: the inside filled with `brush`, outlined one pixel wide with `pen`.
inline void winRectangle(QPainter& painter, int left, int top, int right, int bottom, const QColor& pen,
                         const QColor& brush)
{
    fillWinRect(painter, left, top, right, bottom, brush);
    frameWinRect(painter, left, top, right, bottom, pen);
}

// Draw3dRect: top and left edges in `topLeft`, bottom and right edges in `bottomRight`.
inline void draw3dWinRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& topLeft,
                          const QColor& bottomRight)
{
    fillWinRect(painter, left, top, right - 1, top + 1, topLeft);
    fillWinRect(painter, left, top, left + 1, bottom - 1, topLeft);
    fillWinRect(painter, right - 1, top, right, bottom, bottomRight);
    fillWinRect(painter, left, bottom - 1, right, bottom, bottomRight);
}

// MoveTo(x0, y0) then LineTo(x1, y1) with a one-pixel solid pen: every pixel of the line except its
// end point.
inline void lineTo(QPainter& painter, int x0, int y0, int x1, int y1, const QColor& color)
{
    if (y0 == y1) {
        if (x1 > x0) fillWinRect(painter, x0, y0, x1, y0 + 1, color);
        if (x1 < x0) fillWinRect(painter, x1 + 1, y0, x0 + 1, y0 + 1, color);
        return;
    }
    if (x0 == x1) {
        if (y1 > y0) fillWinRect(painter, x0, y0, x0 + 1, y1, color);
        if (y1 < y0) fillWinRect(painter, x0, y1 + 1, x0 + 1, y0 + 1, color);
        return;
    }
    // Bresenham, stopping before the end point.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        fillWinRect(painter, x0, y0, x0 + 1, y0 + 1, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace bn::ui
