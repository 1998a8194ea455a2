// A polygon drawn point by point or freehand. It is always closed when painted; with fewer than
// three points it paints as a line and is never hit. Its position is the bounding rectangle of its
// points.
#pragma once
#include "Brennic/notes/CDrawObj.h"

#include <vector>

class CDrawPoly : public CDrawObj {
public:
    // No points yet, outline on and fill off.
    explicit CDrawPoly(const DrawRect& position = {});

    void WriteTo(VgdWriter& file) const override;
    void ReadFrom(VgdReader& file) override;
    void Draw(QPainter& dc) const override;
    int GetHandleCount() const override { return GetPointCount(); }
    DrawPoint GetHandlePoint(int handle) const override;
    DrawCursor GetHandleCursor(int) const override { return DrawCursor::Arrow; }
    void MoveTo(const DrawRect& position, IDrawView* view) override;
    void MoveHandleTo(int handle, DrawPoint point, IDrawView* view) override;
    bool Intersects(const DrawRect& rect) const override;
    std::unique_ptr<CDrawObj> Clone() const override;

    // Appends `point` unless it equals the last point.
    void AddPoint(DrawPoint point, IDrawView* view);
    // Drops the last point (when there is one).
    void RemoveLastPoint(IDrawView* view);
    int GetPointCount() const { return int(m_points.size()); }
    // The room the polygon keeps for points; stored with it and grown 10 points at a time.
    LONG GetAllocatedCount() const { return m_nAllocPoints; }
    const std::vector<DrawPoint>& GetPoints() const { return m_points; }

private:
    CDrawPoly(const CDrawPoly&) = default;
    // Sets the position to the points' bounding rectangle; true when it changed.
    bool RecalcBounds(IDrawView* view);

    LONG m_nAllocPoints = 0;
    std::vector<DrawPoint> m_points;
};
