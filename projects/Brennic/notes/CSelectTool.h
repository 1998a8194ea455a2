// Selecting, moving and resizing objects, and frame selection; the other tools fall back on it.
#pragma once
#include "Brennic/notes/CDrawTool.h"

class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(DrawToolKind::Select) {}
    void OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnMouseMove(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonDblClk(IDrawView& view, UINT flags, DrawPoint point) override;

    // The one selection tool (the tools call it directly).
    static CSelectTool& Get();
};
