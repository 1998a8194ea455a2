// Painting helpers of the drawing objects: colours stored as 0x00BBGGRR, the pen and brush the
// original painting selected, and pixel inversion for selection marks.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/notes/DrawGeometry.h"

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRect>

struct DrawPen;
struct DrawBrush;
class QPainter;

inline QColor ColorrefToQColor(COLORREF colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The pixels of a rectangle whose right and bottom edges lie outside it.
inline QRect ToQRect(const DrawRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// Whether the area `shape` encloses (by its fill rule) or its outline meets the pixels of `probe`.
// Worked out on the outline's geometry: rasterising a shape of a drawing from outside, millions of
// pixels high, would hold the window for seconds.
inline bool AreaIntersects(const QPainterPath& shape, const QRect& probe)
{
    return shape.intersects(QRectF(probe));
}

// The outline pen, or no pen when the outline is off or has no width. `length` is how long the
// outline runs: a dash pattern over more than MaxOutlineDashes dashes (a shape of a drawing from
// outside, far larger than any window) is drawn solid, as dashing it would hold the window for
// seconds.
QPen OutlinePen(const DrawPen& pen, bool on, double length);
inline constexpr double MaxOutlineDashes = 100000;
// The fill brush, or no brush when fill is off.
QBrush FillBrush(const DrawBrush& brush, bool on);
// Inverts every pixel of `rect` in window coordinates.
void InvertRect(QPainter& dc, const QRect& rect);
