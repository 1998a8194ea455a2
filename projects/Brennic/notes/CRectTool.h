// Drags out a rectangle, rounded rectangle, ellipse or line. A click without a drag makes nothing
// and selects instead.
#pragma once
#include "Brennic/notes/CDrawTool.h"

#include <memory>

class CRectTool : public CDrawTool {
public:
    explicit CRectTool(DrawToolKind kind) : CDrawTool(kind) {}
    void OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnMouseMove(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonDblClk(IDrawView&, UINT, DrawPoint) override {}

protected:
    // The object this tool drags out from the empty rectangle at `point`; null makes nothing.
    virtual std::unique_ptr<CDrawObj> MakeObject(DrawPoint point);
    // Adds the new object, selects it alone and starts dragging its first handle.
    void StartObject(IDrawView& view, std::unique_ptr<CDrawObj> object, DrawPoint point);
};
