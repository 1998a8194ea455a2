// The in-place editor of ink captions: an ink pad that the tree lays over a caption's row, owned by
// the tree. The ink layer implements it and installs a factory with
// ModelHook<ICaptionInkEditorFactory>; without one (no ink platform) ink captions are shown from the
// topics' bitmaps but cannot be edited, and every caption is edited as text.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/IInkBitmap.h"
#include "Brennic/core/ModelHook.h"
#include "typelib/Brennic.h"

#include <memory>
#include <string>
#include <string_view>

class CTask;
class QWidget;

// What the pad reports to its owner.
class ICaptionInkEvents
{
  public:
    // The ink changed (a stroke was added, erased or moved).
    virtual void OnInkChanged() = 0;
    // The user had the ink recognised as text (GetRecognizedText holds it).
    virtual void OnTextRecognized() = 0;
    // Esc or Enter in the pad: the editing ends, the ink written so far kept.
    virtual void OnInkEditEnd() {}
    // A character typed in the pad; true when the owner took it (a caption with no ink yet becomes
    // a text caption that starts with it).
    virtual bool OnInkTyped(std::u16string_view text)
    {
        (void)text;
        return false;
    }

  protected:
    ~ICaptionInkEvents() = default;
};

class ICaptionInkEditor
{
  public:
    enum class RenderMode { Caption = 0, Notes = 1 };

    virtual ~ICaptionInkEditor() = default;
    virtual void SetEvents(ICaptionInkEvents* events) = 0;

    // Ink as TabletData text: base64 of the serialized ink without the "base64:" prefix. Loading
    // replaces the pad's strokes and restores its pen; an empty text empties the pad.
    virtual void SetTabletData(std::u16string_view tabletData) = 0;
    // The pad's ink in the same form; empty when it holds no strokes.
    virtual std::u16string GetTabletData() = 0;
    // The colour new strokes are drawn with, applied to the strokes when the ink is next saved.
    virtual void SetPenColor(COLORREF colour) = 0;
    // The colour of the first stroke of the loaded ink; 0 without strokes.
    virtual COLORREF GetFirstStrokeColor() = 0;
    // Renders the loaded ink (Caption: a topic's caption ink; Notes: a note's ink with the note's
    // drawing) into a new bitmap the size of the ink's bounds plus 5 pixels, on the fill colour
    // blended towards white by `alpha`. The bitmap's handle names a QImage in the bitmap table.
    // `height` receives its height. Null when there is nothing to render.
    virtual std::unique_ptr<IInkBitmap> RenderToBitmap(CTask* task, RenderMode mode, COLORREF penColour,
                                                       COLORREF fillColour, BYTE alpha, LONG* height) = 0;
    // Resets the pad for the current topic before editing (pen tool, pen width and colour of the topic).
    virtual void PrepareForTask() = 0;
    // Recognises the ink and lets the user confirm or correct the text: 1 with the text, 2 cancelled.
    virtual int RecognizeText(std::u16string* text) = 0;
    virtual std::u16string GetRecognizedText() = 0;

    // The pad over the tree, inside the tree's window: placed in screen pixels, end-exclusive.
    virtual void Place(const tagRECT& screenRect) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() = 0;
    virtual bool HasFocus() = 0;
    virtual void SetFocus() = 0;
};

class ICaptionInkEditorFactory
{
  public:
    // A new pad owned by `owner` (laid over it within its window, hidden); null when ink cannot be
    // edited.
    virtual std::unique_ptr<ICaptionInkEditor> CreateCaptionInkEditor(QWidget* owner) = 0;

  protected:
    ~ICaptionInkEditorFactory() = default;
};

template <> ICaptionInkEditorFactory& ModelHook<ICaptionInkEditorFactory>::Default();
