// The tree's ink pad for handwritten captions: an ink control in caption mode, laid over the tree
// inside the tree's own window (no window of its own: no title, no buttons of the window manager),
// behind the interface the tree control asks for. Esc and Enter end the editing, and a character
// typed before anything was written goes to the tree, which makes the caption text. The program
// installs the factory once it has a host that knows the tree's current topic.
//
// The pad starts the ink platform when it is made, with the tree; its control (an ink control with
// a tool bar) is made when the pad is first used, which most starts of the program never do.
#pragma once
#include "Brennic/notes/CInkControl.h"
#include "Brennic/treeview/ICaptionInkEditor.h"

#include <QPointer>

#include <memory>

class IInkControlHost;
class QKeyEvent;

class CCaptionInkEditor final : public ICaptionInkEditor, private CInkControl::InkEvents
{
  public:
    CCaptionInkEditor(QWidget* owner, IInkControlHost* host);
    ~CCaptionInkEditor() override;

    CInkControl& Control() const;

    // ICaptionInkEditor
    void SetEvents(ICaptionInkEvents* events) override { m_pEvents = events; }
    void SetTabletData(std::u16string_view tabletData) override;
    std::u16string GetTabletData() override;
    void SetPenColor(COLORREF colour) override;
    COLORREF GetFirstStrokeColor() override;
    // Null when neither ink nor (for a note) drawing objects are there to render. The pen colour
    // is not needed: strokes keep their own colours, which SetPenColor gives them.
    std::unique_ptr<IInkBitmap> RenderToBitmap(CTask* task, RenderMode mode, COLORREF penColour, COLORREF fillColour,
                                               BYTE alpha, LONG* height) override;
    void PrepareForTask() override;
    int RecognizeText(std::u16string* text) override;
    std::u16string GetRecognizedText() override;
    void Place(const tagRECT& screenRect) override;
    void Show(bool show) override;
    bool IsVisible() override;
    bool HasFocus() override;
    void SetFocus() override;

    // A key pressed in the pad; true when it went to the tree instead.
    bool OnKey(const QKeyEvent& event);

  private:
    void OnInkChanged() override;
    void OnTextRecognized() override;

    // False while the control is not made yet; Control() makes it.
    bool Made() const { return m_bMade; }

    QPointer<QWidget> m_owner;
    IInkControlHost* m_host;
    // The pad is a child of the owner's window, which may go first and take it along.
    mutable QPointer<CInkControl> m_pControl;
    mutable bool m_bMade = false;
    std::unique_ptr<QObject> m_keys;
    ICaptionInkEvents* m_pEvents = nullptr;
};

// Makes the tree's ink pads ink controls with `host` (not owned; null puts back no ink pads).
void InstallCaptionInkEditors(IInkControlHost* host);
