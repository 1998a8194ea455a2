// What the topic tree control asks of the window around it: the view's topic commands, the main
// window's commands, the automation object's events, and the dialogs and bars of the frame. The view
// implements it and hands it to the control; until it does, the control does without.
#pragma once
#include "Brennic/treeview/TreePopupMenu.h"
#include "Brennic/treeview/TreeTypes.h"
#include "platform/com/Types.h"

#include <vector>

class CTask;
struct IMMAttachmentEvents;

class ITreeHost
{
  public:
    // Command ids the tree sends to the main window.
    static constexpr UINT AddTopicCommand = 166;
    // The keyboard to the next pane (Tab) or the one before (Shift+Tab), as F6 and Shift+F6 do.
    static constexpr UINT NextPaneCommand = 57680;
    static constexpr UINT PreviousPaneCommand = 57681;

    // The view's topic commands: report the current topic as changed, moved or being edited (each
    // silent while a caption edit is open), and show the current topic's font in the formatting bar.
    virtual void NotifyTaskUpdated() = 0;
    virtual void NotifyTaskMoved() = 0;
    virtual void NotifyBeginTaskEdit() = 0;
    virtual void UpdateFontControls() = 0;
    // Checks or unchecks the current topic; deletes the selected topics.
    virtual void OnCheck() = 0;
    virtual void OnDeleteTopic() = 0;
    // The formatting bar's bold, italic and underline switches, for the selected topics.
    virtual void OnFontBold() = 0;
    virtual void OnFontItalic() = 0;
    virtual void OnFontUnderline() = 0;
    // Runs a command of the main window as if it had been chosen from a menu.
    virtual void SendCommand(UINT id) = 0;

    // The automation object's events to the connected adapter and the add-ins.
    virtual void FireBeginTaskEdit(LONG taskID) = 0;
    virtual void FireTaskUpdate(LONG taskID) = 0;

    // Opens the topic's hyperlink.
    virtual void OpenHyperlink(CTask* task) = 0;
    // The attachments dialog for the topic, modal: its host-map records with `mmEvents` when that is
    // not null (synchronised with a host application), else its attachments.
    virtual void ShowAttachments(CTask* task, IMMAttachmentEvents* mmEvents) = 0;
    // The topic's own attachments changed (added, renamed, removed): the document counts as
    // modified, the adapter and add-ins hear of it, and the attachment column is drawn anew.
    virtual void OnAttachmentsChanged(CTask* task) = 0;

    // The docking bar of the notes pane: whether the frame has one, whether it is auto-hidden (slid
    // out of the way), switching it, and cancelling its slide-out.
    virtual bool HasNotesBar() = 0;
    virtual bool IsNotesBarAutoHidden() = 0;
    virtual void SetNotesBarAutoHidden(bool hidden) = 0;
    virtual void CancelNotesBarMode() = 0;

    // Popup menus: shows `menu` at a screen point, owned by the main window, its commands going
    // along the main window's route; and the add-in commands placed in the topic menu (id and name
    // as the add-in gave it, of add-ins that gave no module for pictures).
    virtual void ShowPopupMenu(const TreePopupMenu& menu, TreePoint screen) = 0;
    virtual std::vector<TreeMenuItem> TaskMenuCommands() = 0;

  protected:
    ~ITreeHost() = default;
};

// A host that does nothing: the control's own until the view gives it one, and a base for hosts
// that need only a few of the members.
class NullTreeHost : public ITreeHost
{
  public:
    void NotifyTaskUpdated() override {}
    void NotifyTaskMoved() override {}
    void NotifyBeginTaskEdit() override {}
    void UpdateFontControls() override {}
    void OnCheck() override {}
    void OnDeleteTopic() override {}
    void OnFontBold() override {}
    void OnFontItalic() override {}
    void OnFontUnderline() override {}
    void SendCommand(UINT) override {}
    void FireBeginTaskEdit(LONG) override {}
    void FireTaskUpdate(LONG) override {}
    void OpenHyperlink(CTask*) override {}
    void ShowAttachments(CTask*, IMMAttachmentEvents*) override {}
    void OnAttachmentsChanged(CTask*) override {}
    bool HasNotesBar() override { return false; }
    bool IsNotesBarAutoHidden() override { return false; }
    void SetNotesBarAutoHidden(bool) override {}
    void CancelNotesBarMode() override {}
    // Popup menus
    void ShowPopupMenu(const TreePopupMenu&, TreePoint) override {}
    std::vector<TreeMenuItem> TaskMenuCommands() override { return {}; }
};
