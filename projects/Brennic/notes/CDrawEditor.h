// The drawing half of the ink control, without a widget: the selection, the mouse routed to the
// current tool, painting with the selection marks and the frame of a frame selection, and the
// commands on drawing objects (erase, copy, cut, paste, stacking order, colours, dropped pictures
// and files). It works on CurrentDrawDoc. The widget forwards its events here in document
// coordinates (window y plus the scroll offset) and provides an IDrawHost.
#pragma once
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/IDrawHost.h"
#include "Brennic/notes/IDrawView.h"

#include <Qt>
#include <filesystem>
#include <optional>

class CDrawEditor final : public IDrawView {
public:
    explicit CDrawEditor(IDrawHost& host);
    ~CDrawEditor();
    CDrawEditor(const CDrawEditor&) = delete;
    CDrawEditor& operator=(const CDrawEditor&) = delete;

    // Shows `document` (may be null): it becomes CurrentDrawDoc, with its scroll offset and window
    // size; the selection and any polygon in progress are dropped.
    void SetDocument(CDrawDoc* document, LONG scrollOffset, DrawSize windowSize);
    CDrawDoc* GetDocument() const { return CurrentDrawDoc; }
    void SetScrollOffset(LONG offset);

    // Mouse events for the current tool; points in document coordinates. Nothing happens while the
    // current tool kind is an ink mode or no drawing is shown.
    void OnLButtonDown(DrawPoint point, UINT flags);
    void OnMouseMove(DrawPoint point, UINT flags);
    void OnLButtonUp(DrawPoint point, UINT flags);
    void OnLButtonDblClk(DrawPoint point, UINT flags);
    // DrawKey flags from Qt's.
    static UINT KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

    // The drawing, the selection marks and the selection frame.
    void Paint(QPainter& dc) const;

    // Commands.
    bool HasSelection() const { return !m_selection.empty(); }
    // Deletes the selected objects, or the background picture when nothing is selected.
    void Erase();
    void Copy();
    void Cut();
    // Copies of the copied objects, 4 pixels further right and down with each paste.
    void Paste();
    bool CanPaste() const { return m_clipboard.GetObjectCount() > 0; }
    // Stacking order of the one selected object.
    bool CanReorder() const { return m_selection.size() == 1; }
    void MoveToFront();
    void MoveToBack();
    void MoveForward();
    void MoveBackward();
    // Outline or fill colour of every selected object; no colour turns the outline or fill off.
    // False when nothing is selected (the colour is then the note's to take).
    bool ApplyLineColor(std::optional<COLORREF> colour);
    bool ApplyFillColor(std::optional<COLORREF> colour);
    // May every selected object take an outline or fill colour? (True for no selection.)
    bool CanOutlineSelection() const;
    bool CanFillSelection() const;
    // A picture placed with its top left corner at `point` and selected, or the background.
    CDrawObj* AddPicture(DrawPoint point, DrawPicture picture, bool asBackground);
    // The file embedded at `point` and selected; false (after telling the user) when it cannot be.
    bool EmbedFile(const std::filesystem::path& file, DrawPoint point);
    // A file dropped at `point`: a picture file (by its extension, .jpg .jpeg .png .bmp .gif in any
    // case) becomes a picture object, any other file is embedded. The selection tool is current
    // afterwards.
    bool DropFile(const std::filesystem::path& file, DrawPoint point);

    // IDrawView
    void SetCapture() override;
    void ReleaseCapture() override;
    bool HasCapture() const override { return m_bCapture; }
    void Select(CDrawObj* object, bool add) override;
    void Deselect(CDrawObj* object) override;
    bool IsSelected(const CDrawObj* object) const override;
    void SelectWithinRect(const DrawRect& rect, bool add) override;
    void CloneSelection() override;
    const std::vector<CDrawObj*>& GetSelection() const override { return m_selection; }
    void DeleteSelection() override { Erase(); }
    void InvalidateObject(const CDrawObj*) override { m_host.Repaint(); }
    void Invalidate() override { m_host.Repaint(); }
    DrawRect GetClientRect() const override { return m_host.GetDrawingArea(); }
    void SetCursor(DrawCursor cursor) override { m_host.SetDrawCursor(cursor); }
    void SetFrameRect(const DrawRect* frame) override;
    void ChangeInkNotes() override { m_host.OnDrawingChanged(); }
    bool EditTextBox(TextBoxValues& values) override { return m_host.EditTextBox(values); }
    bool AskYesNo(const std::u16string& question) override { return m_host.AskYesNo(question); }
    void ShowMessage(const std::u16string& message) override { m_host.ShowMessage(message); }

private:
    // Drops selected objects that are no longer in the shown drawing.
    void PruneSelection();
    void Reorder(int (*target)(int index, int count));

    IDrawHost& m_host;
    std::vector<CDrawObj*> m_selection;  // not owned
    CDrawDoc m_clipboard;
    int m_nPasteCount = 0;
    bool m_bCapture = false;
    std::optional<DrawRect> m_frame;
};
