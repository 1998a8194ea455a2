// The one binding between the topic tree and the two panes: it shows the current topic in the
// properties pane and the notes pane, writes the panes' edits into the selected topics (an undo
// step before each real change, the modify mask, then the update event), answers the lock
// questions, forwards requests to the notes editor and runs the spelling pass over topic names.
//
// The program makes one, installs it as the model's ITaskInfoDispatcher and hands it to the panes,
// which register themselves; the tree and the application object reach it through ITaskInfoHost.
// It owns nothing but the reference to the shown topic, which it keeps alive while it shows it.
#pragma once
#include "Brennic/core/CTask.h"
#include "Brennic/core/ITaskInfoDispatcher.h"
#include "Brennic/notes/INotesEditorHost.h"
#include "Brennic/panes/ITaskInfoEdits.h"
#include "platform/com/ComPtr.h"

#include <QString>
#include <QTimer>

#include <memory>
#include <string>

class ITaskInfoHost;
class ITaskInfoPane;
class ITopicNotesPane;
class ITopicSpeller;
class QWidget;

class TaskInfoDispatcher final : public ITaskInfoDispatcher, public INotesEditorHost, public ITaskInfoEdits
{
  public:
    TaskInfoDispatcher();
    ~TaskInfoDispatcher();
    TaskInfoDispatcher(const TaskInfoDispatcher&) = delete;
    TaskInfoDispatcher& operator=(const TaskInfoDispatcher&) = delete;

    // Wiring (none is owned; null detaches).
    void SetHost(ITaskInfoHost* host) { m_pHost = host; }
    void SetTaskInfoPane(ITaskInfoPane* pane) { m_pTaskInfo = pane; }
    void SetNotesPane(ITopicNotesPane* pane) { m_pNotes = pane; }
    // A pane made after topics were shown: wired, and showing the shown topic (or nothing) at once.
    void AddTaskInfoPane(ITaskInfoPane* pane);
    void AddNotesPane(ITopicNotesPane* pane);
    // The spelling engine of the name check; null: the program's engine and its dialog.
    void SetSpeller(ITopicSpeller* speller) { m_pSpeller = speller; }
    CTask* GetShownTask() const { return m_pShown; }

    // ITaskInfoDispatcher: `keepTab` non-zero leaves the notes pane's tabs alone.
    void SetTask(CTask* task, int keepTab) override;
    std::u16string GetPlainNotes() override;
    void OnTaskLockChanged(CTask* task, bool locked) override;
    void ShowTextNotes() override;
    void ShowInkNotes() override;
    void SaveTask() override;
    bool GetNotesTabletData(std::u16string* data) override;
    std::unique_ptr<IInkBitmap> RenderNotesInk(CTask* task) override;
    CTask* ShownTask() override { return m_pShown; }
    void ReportTypedValues() override;

    // ITaskInfoEdits: every selected topic (resources and categories: the shown topic only).
    void ChangeTaskStartDate(DATE date) override;
    void ChangeTaskEndDate(DATE date) override;
    void ChangeDuration(double value) override;
    void ChangeDurationUnit(LONG unit) override;
    void ChangePriority(LONG priority) override;
    void ChangePercentComplete(LONG percent) override;
    void ChangeResources(const std::u16string& text) override;
    void ChangeCategories(const std::u16string& text) override;
    void ResourcesTyped() override;
    void CategoriesTyped() override;

    // INotesEditorHost: the first notes edit of the shown topic begins its edit.
    void ChangeNotes() override;
    // True when the notes of the tree's current topic are locked.
    bool GetNotesLock() override;

    // OnBeginTaskEdit for the shown topic.
    void BeginTaskEdit();
    // The first ink or drawing edit of the shown topic's note.
    void ChangeInkNotes();

    // Forwarded to the panes.
    bool FindInNotes(const QString& word, bool matchCase, bool wholeWord);
    bool FindInNotes(const std::u16string& word, bool matchCase, bool wholeWord) override;
    void SelectInResources(LONG start, LONG length) override;
    void SelectInCategories(LONG start, LONG length) override;
    QWidget* GetRtfEditorWindow();
    bool InsertPictureIntoNotes(const QString& path);

    // Locks: a topic counts as locked when it or an ancestor carries the lock. Null is refused
    // (false).
    static bool IsTaskLocked(const CTask* task);
    static bool GetNotesLock(const CTask* task, bool& notesLocked);
    static bool IsSubtreeLocked(CTask* task);

    // Spelling of topic names. SpellCheckAll checks every topic (`all`) or the selected ones, each
    // name and then its notes, until the user ends the check. SpellCheckTask checks one name and
    // answers true when the user ended the check.
    void SpellCheckAll(bool all);
    bool SpellCheckTask(CTask* task);
    // A dictionary name that names a file in the dictionary folder and nothing outside it.
    static bool IsValidDictionaryName(const QString& name);

  private:
    void ShowInTaskInfo(CTask* task);
    void ShowInNotes(CTask* task, int keepTab);
    // The pane for a request that needs it, made first when the window has not made it yet.
    ITaskInfoPane* NeededTaskInfo();
    ITopicNotesPane* NeededNotes();
    // The edits the panes hold for the shown topic go into it (the tree's commit), before anything
    // else acts on the topic or the panes show something else.
    void CommitShownTask();
    // A pane's edit waits to go into the shown topic: with a host kept in step it goes after a
    // pause in typing (kCommitPause) too.
    void EditPending();
    // The dates of the shown topic as the model now holds them.
    void ShowDates();
    // Calls `change` for every selected topic while a topic is shown, after the pending edits of the
    // shown topic are committed.
    template <class Change> void ForSelected(Change change);
    // The update of a changed topic: modify mask BNUpdateTask, then TaskUpdate.
    void Updated(CTask* task);
    void ChangeText(bool resources, const std::u16string& text);
    void Typed(bool resources);
    ITopicSpeller& Speller();
    // Writes `name` into the topic (one undo step before the first change of a pass) and reports it.
    void WriteName(CTask* task, const std::u16string& name, bool& undoRecorded);

    ITaskInfoHost* m_pHost = nullptr;
    ITaskInfoPane* m_pTaskInfo = nullptr;
    ITopicNotesPane* m_pNotes = nullptr;
    ITopicSpeller* m_pSpeller = nullptr;
    std::unique_ptr<ITopicSpeller> m_engineSpeller; // the program's engine, made on first use
    bn::com::CComPtr<CTask> m_pShown;
    QTimer m_commitSoon;
};
