// The tree's ink pad for handwritten captions: an ink control in caption mode, as a tool window
// above the tree, behind the interface the tree control asks for. The program installs the
// factory once it has a host that knows the tree's current topic.
//
// The pad starts the ink platform when it is made, with the tree; its control (a window with a tool
// bar) is made when the pad is first used, which most starts of the program never do.
#pragma once
#include "Brennic/notes/CInkControl.h"
#include "Brennic/treeview/ICaptionInkEditor.h"

class IInkControlHost;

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

  private:
    void OnInkChanged() override;
    void OnTextRecognized() override;

    QWidget* m_owner;
    IInkControlHost* m_host;
    mutable CInkControl* m_pControl = nullptr;
    ICaptionInkEvents* m_pEvents = nullptr;
};

// Makes the tree's ink pads ink controls with `host` (not owned; null puts back no ink pads).
void InstallCaptionInkEditors(IInkControlHost* host);
