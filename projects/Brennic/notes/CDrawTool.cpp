#include "Brennic/notes/CDrawTool.h"

#include "Brennic/notes/CImageTool.h"
#include "Brennic/notes/CPolyTool.h"
#include "Brennic/notes/CRectTool.h"
#include "Brennic/notes/CSelectTool.h"
#include "Brennic/notes/CTextTool.h"
#include "Brennic/notes/IDrawView.h"

// The list comes first: each tool below adds itself to it as it is made.
std::vector<CDrawTool*> g_drawToolList;
DrawToolKind CurrentToolKind = DrawToolKind::Select;

DrawPoint CDrawTool::c_down;
UINT CDrawTool::c_nDownFlags = 0;
DrawPoint CDrawTool::c_last;
SelectMode CDrawTool::c_selectMode = SelectMode::None;
int CDrawTool::c_nDragHandle = 0;
DrawPoint CDrawTool::c_lastDocPoint;

namespace {

bool s_toolsAlive = false;

CSelectTool selectTool;
CRectTool lineTool(DrawToolKind::Line);
CRectTool rectTool(DrawToolKind::Rectangle);
CRectTool roundRectTool(DrawToolKind::RoundRectangle);
CRectTool ellipseTool(DrawToolKind::Ellipse);
CTextTool textTool;
CImageTool imageTool;
CPolyTool polyTool;

// Made after the tools, so destroyed before them: objects destroyed later at exit find no tools.
struct ToolsAlive {
    ToolsAlive() { s_toolsAlive = true; }
    ~ToolsAlive() { s_toolsAlive = false; }
} toolsAlive;

} // namespace

CSelectTool& CSelectTool::Get()
{
    return selectTool;
}

CDrawTool::CDrawTool(DrawToolKind kind) : m_drawShape(kind)
{
    g_drawToolList.push_back(this);
}

CDrawTool* CDrawTool::FindTool(DrawToolKind kind)
{
    for (CDrawTool* tool : g_drawToolList)
        if (tool->m_drawShape == kind) return tool;
    return nullptr;
}

void CDrawTool::ForgetObject(const CDrawObj* object)
{
    if (!s_toolsAlive) return;
    for (CDrawTool* tool : g_drawToolList)
        tool->OnObjectGone(object);
}

void CDrawTool::OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point)
{
    view.SetCapture();
    c_nDownFlags = flags;
    c_down = point;
    c_last = point;
}

void CDrawTool::OnLButtonUp(IDrawView& view, UINT, DrawPoint point)
{
    view.ReleaseCapture();
    if (point == c_down) CurrentToolKind = DrawToolKind::Select;
}

void CDrawTool::OnMouseMove(IDrawView& view, UINT, DrawPoint point)
{
    c_last = point;
    view.SetCursor(DrawCursor::Arrow);
}

void CDrawTool::OnLButtonDblClk(IDrawView&, UINT, DrawPoint) {}
