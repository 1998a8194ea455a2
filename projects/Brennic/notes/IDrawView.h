// What the drawing objects and tools ask of the window that shows the current drawing: the mouse
// capture, the selection, repainting, cursors, the focus frame of a frame selection, the note's
// change mark and the few questions an object puts to the user. CDrawEditor implements it for the
// ink control; the window-side half it leaves to an IDrawHost.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/notes/DrawGeometry.h"

#include <string>
#include <vector>

class CDrawObj;

enum class DrawCursor {
    Arrow,
    Cross,
    SizeNWSE,
    SizeNS,
    SizeNESW,
    SizeWE,
    SizeAll,
    Pencil,
    IBeam,
};

// What the text-box dialog shows and returns.
struct TextBoxValues {
    std::u16string text;
    std::u16string face;
    LONG size = 0;  // points
    COLORREF colour = 0;
    LONG bold = 0;
    LONG italic = 0;
    LONG underline = 0;
    bool operator==(const TextBoxValues&) const = default;
};

class IDrawView {
public:
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;

    // Empties the selection unless `add`, then appends `object` (when given and not yet selected).
    virtual void Select(CDrawObj* object, bool add) = 0;
    virtual void Deselect(CDrawObj* object) = 0;
    virtual bool IsSelected(const CDrawObj* object) const = 0;
    // Selects every object of the current drawing that meets `rect` (document coordinates).
    virtual void SelectWithinRect(const DrawRect& rect, bool add) = 0;
    // Puts a copy of every selected object into its drawing; the selection stays as it is.
    virtual void CloneSelection() = 0;
    // In selection order.
    virtual const std::vector<CDrawObj*>& GetSelection() const = 0;
    // The view's delete command: the selected objects leave the drawing.
    virtual void DeleteSelection() = 0;

    virtual void InvalidateObject(const CDrawObj* object) = 0;
    virtual void Invalidate() = 0;
    // The drawing area in window coordinates.
    virtual DrawRect GetClientRect() const = 0;
    virtual void SetCursor(DrawCursor cursor) = 0;
    // The focus frame of a frame selection in window coordinates; null hides it.
    virtual void SetFrameRect(const DrawRect* frame) = 0;
    // The drawing changed: the shown topic's notes are marked changed.
    virtual void ChangeInkNotes() = 0;

    // The text-box dialog; true on OK with the new values.
    virtual bool EditTextBox(TextBoxValues& values) = 0;
    virtual bool AskYesNo(const std::u16string& question) = 0;
    virtual void ShowMessage(const std::u16string& message) = 0;

protected:
    ~IDrawView() = default;
};
