// The drawing tools: one tool object per kind for the whole program, chosen by CurrentToolKind.
// The view turns its mouse events into calls on the current tool with points in document
// coordinates (the scroll offset already added) and the key flags of DrawKey. The drag in progress
// is program-wide state shared by all tools.
#pragma once
#include "Brennic/notes/DrawGeometry.h"

#include <vector>

class CDrawObj;
class IDrawView;

enum class DrawToolKind : LONG {
    Select = 0,
    Line = 1,
    Rectangle = 2,
    RoundRectangle = 3,
    Ellipse = 4,
    Polygon = 5,
    Text = 6,
    Picture = 7,
    // The ink modes of the ink control; no tool has them.
    Ink = 10,
    InkSelect = 11,
    InkErase = 12,
};

enum class SelectMode { None = 0, FrameSelect = 1, Move = 2, Resize = 3 };

class CDrawTool {
public:
    explicit CDrawTool(DrawToolKind kind);
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    virtual void OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point);
    virtual void OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point);
    virtual void OnMouseMove(IDrawView& view, UINT flags, DrawPoint point);
    virtual void OnLButtonDblClk(IDrawView& view, UINT flags, DrawPoint point);

    DrawToolKind GetKind() const { return m_drawShape; }
    // The first tool of `kind` in the tool list; null for the ink modes.
    static CDrawTool* FindTool(DrawToolKind kind);
    // An object is going away: no tool may keep pointing at it.
    static void ForgetObject(const CDrawObj* object);

    // The drag in progress.
    static DrawPoint c_down;
    static UINT c_nDownFlags;
    static DrawPoint c_last;
    static SelectMode c_selectMode;
    static int c_nDragHandle;
    static DrawPoint c_lastDocPoint;

protected:
    ~CDrawTool() = default;
    virtual void OnObjectGone(const CDrawObj*) {}

private:
    DrawToolKind m_drawShape;
};

// Every tool, in the order they were made: selection, line, rectangle, rounded rectangle,
// ellipse, text, picture, polygon.
extern std::vector<CDrawTool*> g_drawToolList;
// The current tool or ink mode.
extern DrawToolKind CurrentToolKind;
