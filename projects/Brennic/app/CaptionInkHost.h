// What the tree's ink pads (the in-place editors of handwritten captions) need of the main window:
// the tree's current topic, the automation events, the end of caption editing and the frame. It is
// made before the frame's window, since the tree control makes its pad with its own window, and
// reaches the view at each call (none yet: no current topic).
#pragma once
#include "Brennic/notes/IInkControlHost.h"

class CMainFrame;

class CaptionInkHost final : public IInkControlHost
{
  public:
    // `frame` outlives the host's use: the pads go with the frame's tree control.
    explicit CaptionInkHost(CMainFrame& frame) : m_frame(frame) {}

    CTask* GetCurrentTask() override;
    // A caption pad edits no note: its changes reach the tree through the pad's events.
    void ChangeInkNotes() override {}
    void SaveCurrentTask() override;
    void FireTaskUpdate(LONG taskID) override;
    // The pad was closed with its close command: the tree is out of caption editing and shows the
    // stored ink; the keyboard goes back to it.
    void EndCaptionEditing() override;
    void RepaintTree() override;
    // The print preview of the current topic's note drawing (command 381 of the main window).
    void ShowPrintPreview() override;
    QWidget* GetMainWindow() override;

  private:
    CMainFrame& m_frame;
};
