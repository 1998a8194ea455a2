// The view's commands on topics: the Edit commands (topics travel through the clipboard in the
// program's own block format, into this or another running program, with every property, note, ink,
// font, hyperlink and attachment, and keep their ids where those are free), and the commands that
// change the shape of the map (add, delete, move, indent, undo, expand, select). The view routes
// their ids here first; the tree control reports its own edits through the Notify members.
#pragma once
#include "Brennic/app/ITopicFontCommands.h"
#include "Brennic/treeview/TopicClipboardBlock.h"
#include "Brennic/treeview/TopicClipboardDetails.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/CommandTarget.h"
#include "typelib/Brennic.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class CApplication;
class CParams;
class CTask;
class CTreeExtendedCtrl;
class ITopicPropertyDialogs;

// The edit boxes the Edit commands serve before the topics: the tree's caption edit box and the notes
// editor. Without them the commands act on the topics alone.
class ITopicEditTargets
{
  public:
    enum class Action { Cut, Copy, Paste, Undo };
    virtual bool IsCaptionEditVisible() = 0;
    virtual void CaptionEdit(Action action) = 0;
    virtual bool NotesEditorHasFocus() = 0;
    virtual void NotesEditor(Action action) = 0;

  protected:
    ~ITopicEditTargets() = default;
};

// Which map wins when a synchronised map is brought in step with the host application.
enum class SyncSource { HostApplication, ThisProgram };

class CTopicCommands : public bn::ui::CommandTarget, public ITopicFontCommands
{
  public:
    // `app` may be null (no events are sent then).
    CTopicCommands(CTreeExtendedCtrl& tree, CApplication* app, CParams& params);
    virtual ~CTopicCommands() = default;

    void SetEditTargets(ITopicEditTargets* targets) { m_pEditTargets = targets; }
    // Asks the user which map wins a synchronisation; nothing means Cancel. Without a chooser the
    // commands that need the choice do nothing.
    using SyncSourceChooser = std::function<std::optional<SyncSource>()>;
    void SetSyncSourceChooser(SyncSourceChooser chooser) { m_chooseSyncSource = std::move(chooser); }

    // CommandTarget
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

    // Edit commands.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnPasteToNotes();
    void OnPasteSibling();
    void OnCopyCompleted();
    void OnCutCompleted();

    // Structure commands.
    void OnAddTopic();
    void OnAddSubTopic();
    void OnDeleteTopic();
    void OnShiftUp();
    void OnShiftDown();
    void OnOutdent();
    void OnIndent();
    void OnUndo();
    void OnEditTopic();
    void OnExpandAll();
    void OnCollapseTopic();
    void OnExpandAllTopics();
    void OnSelectAll();

    // Property commands that need no dialog.
    void OnCheck();
    void OnReplaceTextWithInk();

    // Ink captions: recognise every ink caption of the map, or the current topic's.
    void OnRecognizeAll();
    void OnConvertInkToText();

    // Synchronisation with a host application: switches kept under HKEY_LOCAL_MACHINE, where the
    // host-map adapters read them too, and a refresh by hand.
    void OnSyncAllEvents();
    void OnSyncTabletTopicNotes();
    void OnSyncOnlyOneMap();
    void OnSyncFonts();
    void OnRefresh();
    void OnUpdateSyncAllEvents(bn::ui::CommandState& state);
    void OnUpdateSyncTabletTopicNotes(bn::ui::CommandState& state);
    void OnUpdateSyncOnlyOneMap(bn::ui::CommandState& state);
    void OnUpdateSyncFonts(bn::ui::CommandState& state);
    // False only when "SyncAllEvents" reads "FALSE" (a missing value is on).
    static bool IsSyncAllEvents();

    // Find and hyperlinks: the find dialog and find next; the hyperlink dialog of the current topic
    // (a change marks the document modified and is announced) and opening its link.
    void OnFind();
    void OnFindNext();
    void OnHyperlink();
    void OnGotoHyperlink();

    // What the tree control reports after edits of its own.
    void NotifyTaskUpdated() override;
    void NotifyTaskMoved();
    void NotifyBeginTaskEdit();
    // A topic may go: no caption edit is open and neither it nor a topic below it is locked.
    bool CanDeleteTopic(CTask* task) const;

    // Writes the selected topics, each with its subtopics, as one block onto the clipboard. A topic
    // is written once even when an ancestor is selected too. E_FAIL when the clipboard cannot be had.
    HRESULT CopyTopicsToClipboard();
    // Writes every topic that is 100 % complete, without subtopics and at the top level of the block.
    HRESULT CopyCompletedToClipboard();
    // Appends one topic (ParentID 0 when `topLevel`) and, with `withSubtopics`, its subtree.
    HRESULT WriteClipboardTopic(TopicClipboardWriter& file, ITask* task, bool topLevel, bool withSubtopics);
    static void WriteClipboardString(TopicClipboardWriter& file, BSTR text);

    // Pastes the clipboard's block under `parent`, or at the top level when it is null (nothing then
    // while the map keeps a single root for the host application).
    HRESULT PasteTopics(ITask* parent);
    // Rebuilds the topics of a block held in memory. The whole block is checked first: a damaged one
    // creates nothing and answers E_FAIL. `details` are the bytes put beside the block (see
    // TopicClipboardDetails.h); details that do not belong to this block are passed over.
    HRESULT ReadClipboardTopics(const BYTE* data, size_t size, ITask* parent,
                                std::span<const std::uint8_t> details = {});

    // Property commands with dialogs: font, transparency, lock, unlock and the per-level fonts.
    // Without dialogs they do nothing. Font and transparency change every selected topic that is
    // not locked, as one undo step; lock and unlock work on the current topic alone.
    void SetPropertyDialogs(ITopicPropertyDialogs* dialogs) { m_pDialogs = dialogs; }
    void OnChangeFont();
    void OnTransparent();
    void OnLockTopic();
    void OnUnlockTopic();
    void OnTopicsLayout();
    // The face and size chosen in the formatting bar's boxes, for the selected topics (not ink
    // captions); nothing when the current topic already has both. An empty face stands for the
    // current topic's face.
    void ApplyToolbarFont(std::u16string_view face, LONG points) override;

    // Attachments: asks for a file and attaches it to the current topic.
    void OnAttachment();

  private:
    bool SingleRootMode() const;
    IBNAdapter* ConnectedAdapter() const;
    // Writes a switch; a write that fails is reported to the user and answers false.
    bool WriteSyncSwitch(const char16_t* subKey, const char16_t* name, bool on);
    void ClearUndo();
    bool OnPropertyCommand(unsigned id);
    bool OnUpdatePropertyCommand(unsigned id, bn::ui::CommandState& state);
    bool OnSyncCommand(unsigned id);
    bool OnUpdateSyncCommand(unsigned id, bn::ui::CommandState& state);
    bool OnFindCommand(unsigned id);
    bool OnUpdateFindCommand(unsigned id, bn::ui::CommandState& state);
    bool OnLinkCommand(unsigned id);
    bool OnUpdateLinkCommand(unsigned id, bn::ui::CommandState& state);
    // Attachments
    bool OnAttachmentCommand(unsigned id);
    bool OnUpdateAttachmentCommand(unsigned id, bn::ui::CommandState& state);
    // Ink captions
    bool OnInkCommand(unsigned id);
    bool OnUpdateInkCommand(unsigned id, bn::ui::CommandState& state);
    bool ClipboardHasTopics();
    // The caption edit box is open or the notes editor has the focus: the Edit commands serve it.
    bool EditBoxServed();
    // Adds a topic to the current topic's list (`asSubtopic`: to its subtopics).
    void AddTopic(bool asSubtopic);
    void ShiftCurrent(LONG by);
    void DeleteCompletedTopics(CTask* parent);
    // Opens and empties the clipboard, lets `build` write the block, adds the end marker and puts
    // the block on the clipboard. A build that fails leaves the clipboard empty.
    template <class Build> HRESULT PutBlock(Build build);
    HRESULT CopyCompleted(TopicClipboardWriter& file, ITaskList* list);
    HRESULT CreateTopic(ITaskTree* tree, ITaskList* defaultList, const TopicClipboardRecord& record,
                        const TopicClipboardDetails* details, bool withAttachments);

    CTreeExtendedCtrl& m_tree;
    CApplication* m_pApplication;
    CParams& m_params;
    ITopicEditTargets* m_pEditTargets = nullptr;
    SyncSourceChooser m_chooseSyncSource;
    // Ids already in the block being built, in the order written.
    std::vector<LONG> m_writtenIDs;
    // The details of the records written so far, in the same order.
    std::vector<TopicClipboardDetails> m_writtenDetails;
    // During a paste: the id a record had in the block -> the id of the topic made for it.
    std::map<LONG, LONG> m_idMap;

    // Property commands with dialogs.
    // The selected topics in selection order (the current topic when none is selected).
    std::vector<bn::com::CComPtr<CTask>> SelectedTasks();
    // Lock and unlock are offered for a current topic alone (at most one row selected) and not while
    // a host application keeps the map in step.
    bool LockOffered();
    // After a lock or unlock: the panes follow, the change goes out, and the user is told.
    void LockChanged(CTask* task, std::u16string_view messageKey);
    ITopicPropertyDialogs* m_pDialogs = nullptr;
};
