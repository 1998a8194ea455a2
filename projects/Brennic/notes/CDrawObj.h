// The base of every drawing object: its position in document pixels (stored as dragged out, so
// possibly unnormalised), its outline pen and fill brush, and the operations the document, the
// tools and the view call. Objects paint through QPainter and need no window.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/notes/DrawGeometry.h"
#include "Brennic/notes/IDrawView.h"

#include <memory>

class CDrawDoc;
class QPainter;
class VgdReader;
class VgdWriter;

// The outline pen and fill brush as the blob stores them.
struct DrawPen {
    LONG style = 6;  // inside frame
    DrawPoint width{1, 1};
    COLORREF colour = 0;
    bool operator==(const DrawPen&) const = default;
};

struct DrawBrush {
    LONG style = 0;  // solid
    COLORREF colour = 0xC0C0C0;
    LONG hatch = 0;
    bool operator==(const DrawBrush&) const = default;
};

class CDrawObj {
public:
    explicit CDrawObj(const DrawRect& position = {});
    virtual ~CDrawObj();

    virtual void SetLineColor(COLORREF colour);
    virtual void SetFillColor(COLORREF colour);
    virtual COLORREF GetLineColor() const { return m_logpen.colour; }
    virtual COLORREF GetFillColor() const { return m_logbrush.colour; }
    virtual bool IsNoFill() const { return !m_bBrush; }
    virtual bool IsNoOutline() const { return !m_bPen; }
    // Return the previous state.
    virtual bool SetNoFill(bool noFill);
    virtual bool SetNoOutline(bool noOutline);
    // The record of the blob: the base part here; subclasses write their kind first and their
    // payload after it.
    virtual void WriteTo(VgdWriter& file) const;
    virtual void ReadFrom(VgdReader& file);
    virtual DrawRect GetPosition() const { return m_position; }
    virtual void Draw(QPainter& dc) const;
    // Handles are numbered from 1.
    virtual int GetHandleCount() const { return 8; }
    virtual DrawPoint GetHandlePoint(int handle) const;
    virtual DrawCursor GetHandleCursor(int handle) const;
    virtual void MoveTo(const DrawRect& position, IDrawView* view);
    virtual void MoveHandleTo(int handle, DrawPoint point, IDrawView* view);
    // Does the object meet `rect` (document coordinates)? Used for hit tests and frame selection.
    virtual bool Intersects(const DrawRect& rect) const;
    // A copy without a document.
    virtual std::unique_ptr<CDrawObj> Clone() const;
    // What a double-click on the selected object does.
    virtual void OpenEditor(IDrawView* view);
    // Inverts a small square at every handle for state 1 (selected) or 2.
    virtual void DrawSelectionMarks(QPainter& dc, int state) const;
    virtual bool CanFill() const { return true; }
    virtual bool CanOutline() const { return true; }

    // A copy added on top of `document`, which owns it.
    CDrawObj* CloneInto(CDrawDoc& document) const;
    // The handle under `point` (1..count), or 0.
    int HandleAt(DrawPoint point) const;
    DrawRect GetHandleRect(int handle) const;
    CDrawDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CDrawDoc* document) { m_pDocument = document; }
    const DrawPen& GetPen() const { return m_logpen; }
    const DrawBrush& GetBrush() const { return m_logbrush; }

protected:
    CDrawObj(const CDrawObj& other);
    CDrawObj& operator=(const CDrawObj&) = delete;
    // The document's offset that painting subtracts from y (0 in render mode or without one).
    LONG ScrollOffset() const;
    // The object changed: its document is marked modified.
    void MarkModified() const;
    // For objects that are never outlined or filled: those fields are stored as zeros.
    void ClearPenAndBrush();

    DrawRect m_position;
    CDrawDoc* m_pDocument = nullptr;
    // Flags and pen fields are kept as read, so a drawing writes back the bytes it was read from.
    LONG m_bPen = 1;
    DrawPen m_logpen;
    LONG m_bBrush = 1;
    DrawBrush m_logbrush;
};
