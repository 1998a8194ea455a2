// Rectangles, rounded rectangles, ellipses and lines. A line runs from (left, top) to (right,
// bottom) of the stored position, so it keeps the direction it was drawn in.
#pragma once
#include "Brennic/notes/CDrawObj.h"

class CDrawRect : public CDrawObj {
public:
    enum Shape : LONG { rectangle = 0, roundRectangle = 1, ellipse = 2, line = 3 };

    explicit CDrawRect(const DrawRect& position = {}, Shape shape = rectangle);

    void WriteTo(VgdWriter& file) const override;
    void ReadFrom(VgdReader& file) override;
    void Draw(QPainter& dc) const override;
    int GetHandleCount() const override;
    DrawPoint GetHandlePoint(int handle) const override;
    DrawCursor GetHandleCursor(int handle) const override;
    void MoveHandleTo(int handle, DrawPoint point, IDrawView* view) override;
    bool Intersects(const DrawRect& rect) const override;
    std::unique_ptr<CDrawObj> Clone() const override;
    bool CanFill() const override { return m_nShape != line; }

    Shape GetShape() const { return Shape(m_nShape); }
    DrawPoint GetRoundness() const { return m_roundness; }

protected:
    CDrawRect(const CDrawRect&) = default;
    // The shape's record fields after the base part (not written by text boxes).
    void WriteShape(VgdWriter& file) const;
    // The outline and fill of the rectangle shapes, painted into `box` (window coordinates).
    void DrawBox(QPainter& dc, const DrawRect& box) const;

    LONG m_nShape = rectangle;  // kept as read: an unknown shape paints as a rectangle
    DrawPoint m_roundness{16, 16};
};
