#include "Brennic/notes/CDrawEditor.h"

#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/CPolyTool.h"
#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/DrawTranslate.h"

#include <QPainter>
#include <algorithm>

CDrawEditor::CDrawEditor(IDrawHost& host) : m_host(host) {}

CDrawEditor::~CDrawEditor()
{
    if (m_bCapture) m_host.SetMouseCapture(false);
}

void CDrawEditor::SetDocument(CDrawDoc* document, LONG scrollOffset, DrawSize windowSize)
{
    if (document != CurrentDrawDoc) {
        m_selection.clear();
        m_frame.reset();
        if (auto* poly = static_cast<CPolyTool*>(CDrawTool::FindTool(DrawToolKind::Polygon))) poly->ForgetPolygon();
    } else if (document) {
        // The same note again, its objects perhaps replaced by an undo: only those still in it stay
        // selected.
        std::erase_if(m_selection, [document](CDrawObj* object) { return document->IndexOf(object) < 0; });
    }
    CurrentDrawDoc = document;
    if (document) {
        document->SetScrollOffset(scrollOffset);
        document->SetWindowSize(windowSize);
    }
    m_host.Repaint();
}

void CDrawEditor::SetScrollOffset(LONG offset)
{
    if (CurrentDrawDoc) CurrentDrawDoc->SetScrollOffset(offset);
}

UINT CDrawEditor::KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= DrawKey::LButton;
    if (modifiers & Qt::ShiftModifier) flags |= DrawKey::Shift;
    if (modifiers & Qt::ControlModifier) flags |= DrawKey::Control;
    return flags;
}

void CDrawEditor::PruneSelection()
{
    std::erase_if(m_selection, [](CDrawObj* o) { return !CurrentDrawDoc || CurrentDrawDoc->IndexOf(o) < 0; });
}

void CDrawEditor::OnLButtonDown(DrawPoint point, UINT flags)
{
    PruneSelection();
    if (CDrawTool* tool = CurrentDrawDoc ? CDrawTool::FindTool(CurrentToolKind) : nullptr)
        tool->OnLButtonDown(*this, flags, point);
}

void CDrawEditor::OnMouseMove(DrawPoint point, UINT flags)
{
    PruneSelection();
    if (CDrawTool* tool = CurrentDrawDoc ? CDrawTool::FindTool(CurrentToolKind) : nullptr)
        tool->OnMouseMove(*this, flags, point);
}

void CDrawEditor::OnLButtonUp(DrawPoint point, UINT flags)
{
    PruneSelection();
    if (CDrawTool* tool = CurrentDrawDoc ? CDrawTool::FindTool(CurrentToolKind) : nullptr)
        tool->OnLButtonUp(*this, flags, point);
    else if (m_bCapture)
        ReleaseCapture();
}

void CDrawEditor::OnLButtonDblClk(DrawPoint point, UINT flags)
{
    PruneSelection();
    if (CDrawTool* tool = CurrentDrawDoc ? CDrawTool::FindTool(CurrentToolKind) : nullptr)
        tool->OnLButtonDblClk(*this, flags, point);
}

void CDrawEditor::Paint(QPainter& dc) const
{
    if (!CurrentDrawDoc) return;
    CurrentDrawDoc->Draw(dc, this);
    if (m_frame) {
        dc.save();
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(ToQRect(*m_frame).adjusted(0, 0, -1, -1));
        dc.restore();
    }
}

void CDrawEditor::SetCapture()
{
    m_bCapture = true;
    m_host.SetMouseCapture(true);
}

void CDrawEditor::ReleaseCapture()
{
    m_bCapture = false;
    m_host.SetMouseCapture(false);
}

void CDrawEditor::Select(CDrawObj* object, bool add)
{
    if (!add) {
        if (!m_selection.empty()) m_host.Repaint();
        m_selection.clear();
    }
    if (object && !IsSelected(object)) {
        m_selection.push_back(object);
        InvalidateObject(object);
    }
}

void CDrawEditor::Deselect(CDrawObj* object)
{
    const auto it = std::find(m_selection.begin(), m_selection.end(), object);
    if (it == m_selection.end()) return;
    InvalidateObject(object);
    m_selection.erase(it);
}

bool CDrawEditor::IsSelected(const CDrawObj* object) const
{
    return std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end();
}

void CDrawEditor::SelectWithinRect(const DrawRect& rect, bool add)
{
    if (!add) Select(nullptr, false);
    if (!CurrentDrawDoc) return;
    for (const auto& object : CurrentDrawDoc->GetObjects())
        if (object->Intersects(rect)) Select(object.get(), true);
}

void CDrawEditor::CloneSelection()
{
    for (CDrawObj* object : m_selection)
        if (CDrawDoc* document = object->GetDocument()) object->CloneInto(*document);
}

void CDrawEditor::SetFrameRect(const DrawRect* frame)
{
    if (frame)
        m_frame = *frame;
    else
        m_frame.reset();
    m_host.Repaint();
}

void CDrawEditor::Erase()
{
    PruneSelection();
    if (!CurrentDrawDoc) return;
    if (!m_selection.empty()) {
        const std::vector<CDrawObj*> doomed = std::move(m_selection);
        m_selection.clear();
        for (CDrawObj* object : doomed)
            CurrentDrawDoc->Remove(object);  // the polygon tool forgets a polygon in progress
    } else {
        CurrentDrawDoc->SetBackgroundImage(DrawPicture());
    }
    ChangeInkNotes();
    m_host.Repaint();
}

void CDrawEditor::Copy()
{
    PruneSelection();
    m_nPasteCount = 0;
    m_clipboard.DeleteAllObjects();
    for (CDrawObj* object : m_selection)
        object->CloneInto(m_clipboard);
}

void CDrawEditor::Cut()
{
    Copy();
    if (HasSelection()) Erase();
}

void CDrawEditor::Paste()
{
    if (!CurrentDrawDoc || !CanPaste()) return;
    Select(nullptr, false);
    ++m_nPasteCount;
    const LONG offset = 4 * m_nPasteCount;
    for (const auto& object : m_clipboard.GetObjects()) {
        CDrawObj* copy = object->CloneInto(*CurrentDrawDoc);
        copy->MoveTo(copy->GetPosition().Offset(offset, offset), nullptr);
        m_selection.push_back(copy);
        ChangeInkNotes();
    }
    m_host.Repaint();
}

void CDrawEditor::Reorder(int (*target)(int index, int count))
{
    PruneSelection();
    if (!CurrentDrawDoc || !CanReorder()) return;
    CDrawObj* object = m_selection.front();
    CurrentDrawDoc->MoveObjectTo(object, target(CurrentDrawDoc->IndexOf(object), CurrentDrawDoc->GetObjectCount()));
    InvalidateObject(object);
    ChangeInkNotes();
}

void CDrawEditor::MoveToFront()
{
    Reorder([](int, int count) { return count - 1; });
}

void CDrawEditor::MoveToBack()
{
    Reorder([](int, int) { return 0; });
}

void CDrawEditor::MoveForward()
{
    Reorder([](int index, int count) { return std::min(index + 1, count - 1); });
}

void CDrawEditor::MoveBackward()
{
    Reorder([](int index, int) { return std::max(index - 1, 0); });
}

bool CDrawEditor::ApplyLineColor(std::optional<COLORREF> colour)
{
    PruneSelection();
    if (m_selection.empty()) return false;
    for (CDrawObj* object : m_selection) {
        object->SetNoOutline(!colour);
        if (colour) object->SetLineColor(*colour);
    }
    ChangeInkNotes();
    m_host.Repaint();
    return true;
}

bool CDrawEditor::ApplyFillColor(std::optional<COLORREF> colour)
{
    PruneSelection();
    if (m_selection.empty()) return false;
    for (CDrawObj* object : m_selection) {
        object->SetNoFill(!colour);
        if (colour) object->SetFillColor(*colour);
    }
    ChangeInkNotes();
    m_host.Repaint();
    return true;
}

bool CDrawEditor::CanOutlineSelection() const
{
    return std::all_of(m_selection.begin(), m_selection.end(), [](CDrawObj* o) { return o->CanOutline(); });
}

bool CDrawEditor::CanFillSelection() const
{
    return std::all_of(m_selection.begin(), m_selection.end(), [](CDrawObj* o) { return o->CanFill(); });
}

CDrawObj* CDrawEditor::AddPicture(DrawPoint point, DrawPicture picture, bool asBackground)
{
    if (!CurrentDrawDoc || picture.IsNull()) return nullptr;
    CDrawObj* added = nullptr;
    if (asBackground) {
        CurrentDrawDoc->SetBackgroundImage(std::move(picture));
    } else {
        const DrawRect r{point.x, point.y, point.x + picture.Width(), point.y + picture.Height()};
        added = CurrentDrawDoc->Add(std::make_unique<CDrawImage>(r, std::move(picture)));
        Select(added, false);
        CurrentToolKind = DrawToolKind::Select;
    }
    ChangeInkNotes();
    m_host.Repaint();
    return added;
}

bool CDrawEditor::EmbedFile(const std::filesystem::path& file, DrawPoint point)
{
    if (!CurrentDrawDoc) return false;
    std::u16string error;
    std::unique_ptr<CDrawOleObj> object = CDrawOleObj::CreateFromFile(file, point, &error);
    CurrentToolKind = DrawToolKind::Select;
    if (!object) {
        m_host.ShowMessage(error);
        m_host.Repaint();
        return false;
    }
    Select(CurrentDrawDoc->Add(std::move(object)), false);
    ChangeInkNotes();
    m_host.Repaint();
    return true;
}

bool CDrawEditor::DropFile(const std::filesystem::path& file, DrawPoint point)
{
    std::string name = file.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto endsWith = [&](std::string_view end) { return name.size() >= end.size() && name.ends_with(end); };
    if (!(endsWith("jpg") || endsWith("bmp") || endsWith("png") || endsWith("gif") || endsWith("jpeg")))
        return EmbedFile(file, point);
    std::string error;
    std::optional<DrawPicture> picture = DrawPicture::FromFile(file, &error);
    CurrentToolKind = DrawToolKind::Select;
    if (!picture) {
        m_host.ShowMessage(DrawTranslate(u"sPictureReadFailed", file.filename().u16string()));
        return false;
    }
    return AddPicture(point, std::move(*picture), false) != nullptr;
}
