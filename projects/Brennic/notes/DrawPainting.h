// Painting helpers of the drawing objects: colours stored as 0x00BBGGRR, the pen and brush the
// original painting selected, and pixel inversion for selection marks.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/notes/DrawGeometry.h"

#include <QBrush>
#include <QColor>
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

// The outline pen, or no pen when the outline is off or has no width.
QPen OutlinePen(const DrawPen& pen, bool on);
// The fill brush, or no brush when fill is off.
QBrush FillBrush(const DrawBrush& brush, bool on);
// Inverts every pixel of `rect` in window coordinates.
void InvertRect(QPainter& dc, const QRect& rect);
