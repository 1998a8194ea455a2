// The window around the program's topic tree control: the topic notifications the control sends
// after its own edits, the commands it runs (check, delete, add topic, the font switches), the
// automation object's events and the frame's notes bar.
//
// Commands go through the main window's route under their menu ids, so the command object that
// carries out the menu item carries out the key or click too, and nothing happens while none does.
#pragma once
#include "Brennic/treeview/ITreeHost.h"

class CApplication;
class CMainFrame;

namespace bn::ui
{
class DockBar;
}

class ViewTreeHost final : public ITreeHost
{
  public:
    // `frame` (its view, route, bars and formatting bar) outlives the host.
    explicit ViewTreeHost(CMainFrame& frame) : m_frame(frame) {}

    // Topic notifications: silent while a caption editor is open.
    void NotifyTaskUpdated() override;
    void NotifyTaskMoved() override;
    void NotifyBeginTaskEdit() override;
    void UpdateFontControls() override;
    void OnCheck() override;
    void OnDeleteTopic() override;
    void OnFontBold() override;
    void OnFontItalic() override;
    void OnFontUnderline() override;
    void SendCommand(UINT id) override;
    void FireBeginTaskEdit(LONG taskID) override;
    void FireTaskUpdate(LONG taskID) override;
    // Opens the topic's hyperlink as the tree control's Go to URL does.
    void OpenHyperlink(CTask* task) override;
    // The attachments dialog over the tree, modal.
    void ShowAttachments(CTask* task, IMMAttachmentEvents* mmEvents) override;
    void OnAttachmentsChanged(CTask* task) override;
    bool HasNotesBar() override;
    bool IsNotesBarAutoHidden() override;
    void SetNotesBarAutoHidden(bool hidden) override;
    void CancelNotesBarMode() override;
    // Popup menus: built from the main window's menu resources and commands, shown with the frame as
    // owner; the automation object's add-in commands of the topic menu.
    void ShowPopupMenu(const TreePopupMenu& menu, TreePoint screen) override;
    std::vector<TreeMenuItem> TaskMenuCommands() override;

  private:
    CApplication* Application() const;
    CTask* CurrentTask() const;
    bn::ui::DockBar* NotesBar() const;

    CMainFrame& m_frame;
};
