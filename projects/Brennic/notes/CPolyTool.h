// Draws a polygon point by point (clicks) or freehand (drags). Clicking its first point or a
// double-click ends it.
#pragma once
#include "Brennic/notes/CDrawTool.h"

class CDrawPoly;

class CPolyTool : public CDrawTool {
public:
    CPolyTool() : CDrawTool(DrawToolKind::Polygon) {}
    void OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonUp(IDrawView&, UINT, DrawPoint) override {}
    void OnMouseMove(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonDblClk(IDrawView& view, UINT flags, DrawPoint point) override;

    // The polygon being drawn, or null.
    CDrawPoly* GetPolygonInProgress() const { return m_pDrawObj; }
    // Ends the polygon in progress without touching it (the delete command).
    void ForgetPolygon() { m_pDrawObj = nullptr; }

private:
    void OnObjectGone(const CDrawObj* object) override;

    CDrawPoly* m_pDrawObj = nullptr;
};
