// The window-side services CDrawEditor needs from the widget that shows a drawing (the ink
// control, or a test's fake): mouse capture, cursor, repainting, the drawing area, the note's
// change mark and the dialogs.
#pragma once
#include "Brennic/notes/IDrawView.h"

class IDrawHost {
public:
    virtual void SetMouseCapture(bool capture) = 0;
    virtual void SetDrawCursor(DrawCursor cursor) = 0;
    virtual void Repaint() = 0;
    // The drawing area in window coordinates.
    virtual DrawRect GetDrawingArea() const = 0;
    // The drawing changed (TaskInfoDispatcher::ChangeInkNotes in the program).
    virtual void OnDrawingChanged() = 0;
    virtual bool EditTextBox(TextBoxValues& values) = 0;
    virtual bool AskYesNo(const std::u16string& question) = 0;
    virtual void ShowMessage(const std::u16string& message) = 0;

protected:
    ~IDrawHost() = default;
};
