// What the topic tree's core asks of its window: the client area, repainting, the scroll bars, the
// keyboard state and screen coordinates, and the small windows it shows (the caption edit box, the
// ink pad, the drag label and the column menu). The widget implements it; tests use a fake.
// Rectangles are client pixels, end-exclusive, unless their name says screen.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/TaskFont.h"
#include "Brennic/treeview/TreeTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

class ICaptionInkEditor;

// The longest caption the edit box takes whole: it lays its text out whole, and a caption of
// megabytes took gigabytes. A longer one opens as its first characters (SetCaptionEditCut).
inline constexpr size_t kMaxEditedCaption = 100000;

class ITreeWindow
{
  public:
    virtual LONG ClientWidth() = 0;
    virtual LONG ClientHeight() = 0;
    // Repaints the control later, or at once.
    virtual void Invalidate() = 0;
    virtual void PaintNow() = 0;
    // Repaints the window that holds the control (the view).
    virtual void InvalidateParent() = 0;
    // Shows a bar's range 0..maximum and its position; a bar with nothing to scroll shows disabled.
    virtual void SetScrollBar(ScrollBarKind bar, LONG maximum, LONG position) = 0;
    // Whether the key (TreeKey::Shift or TreeKey::Control) is down at this moment.
    virtual bool IsKeyDown(UINT key) = 0;
    virtual TreePoint ClientToScreen(TreePoint point) = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;

    // The caption edit box, a multi-line child box laid over a caption.
    virtual bool IsCaptionEditVisible() = 0;
    virtual bool CaptionEditHasFocus() = 0;
    virtual void ShowCaptionEdit(bool show) = 0;
    virtual void SetCaptionEditText(std::u16string_view text) = 0;
    // The box shows `shown`, the start of a caption longer than kMaxEditedCaption, read-only: the
    // first character typed replaces it (the caption as a whole), and nothing typed keeps it.
    virtual void SetCaptionEditCut(std::u16string_view shown) = 0;
    virtual std::u16string CaptionEditText() = 0;
    // The lines the box shows, wrapped lines included.
    virtual LONG CaptionEditLineCount() = 0;
    virtual void SetCaptionEditFont(const TaskFont* font, COLORREF textColour) = 0;
    virtual void PlaceCaptionEdit(const tagRECT& rect) = 0;
    // Selects the whole text, scrolls the caret into view and gives the box the focus.
    virtual void SelectAllCaptionEdit() = 0;
    virtual void FocusCaptionEdit() = 0;
    // Types text into the box as if the user had typed it.
    virtual void TypeIntoCaptionEdit(std::u16string_view text) = 0;

    // The ink pad; null when ink captions cannot be edited.
    virtual ICaptionInkEditor* CaptionInk() = 0;

    // The drag label that follows the mouse while a topic is dragged.
    virtual bool IsDragLabelVisible() = 0;
    virtual void PlaceDragLabel(const tagRECT& screenRect) = 0;
    virtual void ShowDragLabel(std::u16string_view text) = 0;
    virtual void HideDragLabel() = 0;

    // The column menu: its items changed; show it at a screen point.
    virtual void ColumnsMenuChanged() = 0;
    virtual void ShowColumnsMenu(TreePoint screen) = 0;

  protected:
    ~ITreeWindow() = default;
};
