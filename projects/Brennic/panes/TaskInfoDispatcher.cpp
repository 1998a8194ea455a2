/*
 * Keeps the properties and notes panes showing one topic and carries their edits back. SetTask has
 * the host commit the edits of the topic shown before, then loads the new topic into whichever
 * panes exist; panes added later are filled from the same m_pShown. Value edits go into each
 * selected topic, each with its own undo step, while resources and categories go into the shown
 * topic only. For a host kept in step, typing restarts a 400 ms single-shot timer whose timeout
 * commits; requests needing a missing pane first ask the host to build it.
 */
#include "Brennic/panes/TaskInfoDispatcher.h"

#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/ModelText.h"
#include "Brennic/core/TaskLocks.h"
#include "Brennic/panes/ITaskInfoHost.h"
#include "Brennic/panes/ITaskInfoPane.h"
#include "Brennic/panes/ITopicNotesPane.h"
#include "Brennic/panes/ITopicSpeller.h"
#include "platform/com/ComBstr.h"

#include <QApplication>
#include <QCursor>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The wait cursor while a topic is loaded into the panes (only where there is a screen).
class WaitCursor
{
  public:
    // On only in a QApplication, so a program without a screen never touches the override cursor,
    // and the destructor restores only what was set.
    WaitCursor() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_on) QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool m_on;
};

std::u16string TextOf(const CComBSTR& text)
{
    return std::u16string(text.view());
}

// How long typing in a pane pauses before its edit goes to a host kept in step.
constexpr int kCommitPause = 400;

} // namespace

// Single-shot: EditPending restarts it on each report, so a burst of typing commits once, 400 ms
// after its last report.
TaskInfoDispatcher::TaskInfoDispatcher()
{
    m_commitSoon.setSingleShot(true);
    m_commitSoon.setInterval(kCommitPause);
    QObject::connect(&m_commitSoon, &QTimer::timeout, [this] { CommitShownTask(); });
}

TaskInfoDispatcher::~TaskInfoDispatcher() = default;

// Outside a commit the previous topic's pending edits are saved before it is replaced; inside one,
// only a different topic is shown. A null task disables and clears both panes; a nonzero keepTab
// skips the tab calls.
void TaskInfoDispatcher::SetTask(CTask* task, int keepTab)
{
    if (PaneCommit::Active()) {
        // The model reports what a commit writes: the panes hold it already.
        if (task == m_pShown) return;
    } else {
        CommitShownTask();
    }
    WaitCursor wait;
    m_pShown = task;
    CComPtr<CTask> keep(task); // showing a topic may run code that lets it go
    ShowInTaskInfo(task);
    ShowInNotes(task, keepTab);
}

// A pane made after the topic was chosen is filled at once; the local reference keeps that topic
// alive meanwhile.
void TaskInfoDispatcher::AddTaskInfoPane(ITaskInfoPane* pane)
{
    m_pTaskInfo = pane;
    CComPtr<CTask> keep(m_pShown);
    ShowInTaskInfo(keep);
}

void TaskInfoDispatcher::AddNotesPane(ITopicNotesPane* pane)
{
    m_pNotes = pane;
    CComPtr<CTask> keep(m_pShown);
    ShowInNotes(keep, 0);
}

// Asks the host to build panes only while this one is missing; the result can still be null, and
// callers then do nothing.
ITaskInfoPane* TaskInfoDispatcher::NeededTaskInfo()
{
    if (!m_pTaskInfo && m_pHost) m_pHost->BuildPanes();
    return m_pTaskInfo;
}

ITopicNotesPane* TaskInfoDispatcher::NeededNotes()
{
    if (!m_pNotes && m_pHost) m_pHost->BuildPanes();
    return m_pNotes;
}

// Values a getter leaves unset keep the defaults set below; a null task only disables the pane and
// its controls.
void TaskInfoDispatcher::ShowInTaskInfo(CTask* task)
{
    if (!m_pTaskInfo) return;
    if (!task) {
        m_pTaskInfo->SetPaneEnabled(false);
        m_pTaskInfo->DisableControls();
        return;
    }
    m_pTaskInfo->SetPaneEnabled(true);
    m_pTaskInfo->EnableControls();
    bool notesLocked = false;
    if (::GetNotesLock(task, notesLocked) && notesLocked) {
        // A lock on the notes shows the values but lets nothing be edited.
        m_pTaskInfo->SetPaneEnabled(false);
        m_pTaskInfo->DisableControls();
    }
    BNDurationUnit unit = duDay;
    BNPriority priority = prNone;
    LONG percent = -1;
    double duration = 0;
    task->get_DurationUnit(&unit);
    task->get_Duration(&duration);
    task->get_Priority(&priority);
    task->get_PercentComplete(&percent);
    // Durations are kept in days and shown at 8 hours a day: 1.5 days show as 12.
    if (unit == duHour) duration *= 8.0;
    m_pTaskInfo->SetStartDate(task->InternalGetStartDate());
    m_pTaskInfo->SetEndDate(task->InternalGetEndDate());
    m_pTaskInfo->SetDurationUnit(unit);
    m_pTaskInfo->SetDuration(duration);
    m_pTaskInfo->SetPriority(priority);
    m_pTaskInfo->SetPercentComplete(percent);
    // Read where the topic keeps them: a long one is not copied to show its beginning.
    m_pTaskInfo->SetResources(task->InternalGetResources().view());
    m_pTaskInfo->SetCategories(task->InternalGetCategories().view());
}

// A null task empties the text and ink, then disables and covers the pane; a locked note is still
// loaded behind the cover.
void TaskInfoDispatcher::ShowInNotes(CTask* task, int keepTab)
{
    if (!m_pNotes) return;
    if (!task) {
        m_pNotes->SetRtfText(QString());
        m_pNotes->SetInkData(std::u16string());
        m_pNotes->SetPaneEnabled(false);
        m_pNotes->CoverContent();
        return;
    }
    m_pNotes->SetPaneEnabled(true);
    m_pNotes->UncoverContent();
    m_pNotes->SetReadOnly(false);
    bool notesLocked = false;
    if (::GetNotesLock(task, notesLocked) && notesLocked) {
        m_pNotes->SetPaneEnabled(false);
        m_pNotes->CoverContent();
    }
    CTaskNote* note = task->InternalGetNote();
    CComBSTR ink;
    LONG colour = 0xFFFFFF;
    note->get_NotesRtfColor(&colour);
    note->get_TabletDataNotes(&ink);
    // A note of one byte a character goes to the editor as it is kept, not widened to twice its size.
    if (const QByteArray latin1 = note->InternalGetNotesLatin1(); !latin1.isNull())
        m_pNotes->SetRtfLatin1(latin1);
    else
        m_pNotes->SetRtfText(note->InternalGetNotes());
    m_pNotes->SetBackColor(COLORREF(colour));
    m_pNotes->SetInkData(TextOf(ink));
    // keepTab 0 calls the select of whichever tab is selected already; a nonzero keepTab makes no
    // tab call at all.
    if (!keepTab) {
        if (m_pNotes->IsInkTabSelected())
            m_pNotes->SelectInkTab();
        else
            m_pNotes->SelectTextTab();
    }
}

std::u16string TaskInfoDispatcher::GetPlainNotes()
{
    ITopicNotesPane* notes = NeededNotes();
    if (!notes) return {};
    const QString text = notes->GetPlainText();
    // The QString's UTF-16 units are copied unchanged into the result.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

void TaskInfoDispatcher::OnTaskLockChanged(CTask* task, bool)
{
    if (m_pHost) m_pHost->RefreshTree();
    // Matched by ID, not by pointer; the shown topic is loaded again through SetTask, which
    // outside a commit first commits its pending edits.
    if (task && m_pShown && m_pShown->InternalGetID() == task->InternalGetID()) SetTask(task, 0);
}

void TaskInfoDispatcher::ShowTextNotes()
{
    if (ITopicNotesPane* notes = NeededNotes()) notes->SelectTextTab();
}

void TaskInfoDispatcher::ShowInkNotes()
{
    if (ITopicNotesPane* notes = NeededNotes()) notes->SelectInkTab();
}

// Holds a PaneCommit while writing; EditPending, CommitShownTask and SetTask test
// PaneCommit::Active. The colour is written and the update fired every time, the text only when
// edited and different.
void TaskInfoDispatcher::SaveTask()
{
    if (!m_pShown || !m_pNotes) return;
    const PaneCommit commit;
    CComPtr<CTask> task = m_pShown;
    CTaskNote* note = task->InternalGetNote();
    // Notes nobody edited are the topic's as they are: long ones are not copied to learn that.
    if (m_pNotes->IsTextEdited()) {
        const QString rtf = m_pNotes->GetRtfText();
        const std::u16string_view text(reinterpret_cast<const char16_t*>(rtf.utf16()), size_t(rtf.size()));
        // Changed notes get an undo step of their own, so that undoing an earlier change of the
        // topic does not bring its older notes back over the new ones.
        if (!note->InternalNotesSame(text)) {
            task->SaveChanges(ChangeTopic);
            note->put_Notes(CComBSTR(text));
        }
    }
    note->put_NotesRtfColor(LONG(m_pNotes->GetBackColor()));
    if (m_pHost) m_pHost->FireTaskUpdate(task->InternalGetID());
}

bool TaskInfoDispatcher::GetNotesTabletData(std::u16string* data)
{
    // False with no shown topic or no notes pane, without asking the pane.
    return m_pShown && m_pNotes && m_pNotes->GetEditedTabletData(data);
}

std::unique_ptr<IInkBitmap> TaskInfoDispatcher::RenderNotesInk(CTask* task)
{
    // A null task answers null without building panes.
    ITopicNotesPane* notes = task ? NeededNotes() : nullptr;
    return notes ? notes->RenderNotesInk(task) : nullptr;
}

void TaskInfoDispatcher::CommitShownTask()
{
    // Stopping the timer first keeps a commit made by a topic change or a selection edit from
    // being repeated 400 ms later.
    m_commitSoon.stop();
    if (m_pShown && m_pHost && !PaneCommit::Active()) m_pHost->SaveCurrentTask();
}

void TaskInfoDispatcher::EditPending()
{
    // What a commit reports of the panes is no new typing.
    if (PaneCommit::Active()) return;
    // Each report restarts the timer, and only for a host kept in step.
    if (m_pHost && m_pHost->KeepsHostInStep()) m_commitSoon.start();
}

void TaskInfoDispatcher::ReportTypedValues()
{
    if (m_pShown && m_pTaskInfo) m_pTaskInfo->ReportTypedValues();
}

// Rereads both dates of the shown topic, since each date change may move the other.
void TaskInfoDispatcher::ShowDates()
{
    if (!m_pShown || !m_pTaskInfo) return;
    m_pTaskInfo->SetStartDate(m_pShown->InternalGetStartDate());
    m_pTaskInfo->SetEndDate(m_pShown->InternalGetEndDate());
}

// Commits the shown topic's pane edits before changing the selection; nothing happens without a
// shown topic or host, and null entries are skipped.
template <class Change> void TaskInfoDispatcher::ForSelected(Change change)
{
    if (!m_pShown || !m_pHost) return;
    CommitShownTask();
    for (const CComPtr<CTask>& task : m_pHost->GetSelectedTasks())
        if (task) change(static_cast<CTask*>(task));
}

void TaskInfoDispatcher::Updated(CTask* task)
{
    task->AddModifyMask(BNUpdateTask);
    if (m_pHost) m_pHost->FireTaskUpdate(task->InternalGetID());
}

// A topic whose start already equals `date` is skipped; others get an undo step each. An end
// before the new start moves to it: a new start of 10 with end 8 gives end 10.
void TaskInfoDispatcher::ChangeTaskStartDate(DATE date)
{
    ForSelected([&](CTask* task) {
        if (task->InternalGetStartDate() == date) return;
        task->SaveChanges(ChangeTopic);
        task->InternalSetStartDate(date);
        // A topic without an end date keeps none.
        const DATE end = task->InternalGetEndDate();
        if (end != 0 && date > end) task->InternalSetEndDate(date);
        Updated(task);
    });
    ShowDates();
}

void TaskInfoDispatcher::ChangeTaskEndDate(DATE date)
{
    ForSelected([&](CTask* task) {
        if (task->InternalGetEndDate() == date) return;
        task->SaveChanges(ChangeTopic);
        task->InternalSetEndDate(date);
        const DATE start = task->InternalGetStartDate();
        // Clearing the end (0) or a topic without a start leaves the start alone; otherwise an
        // earlier end pulls the start back to it.
        if (start != 0 && date != 0 && date < start) task->InternalSetStartDate(date);
        Updated(task);
    });
    ShowDates();
}

void TaskInfoDispatcher::ChangeDuration(double value)
{
    ForSelected([&](CTask* task) {
        BNDurationUnit unit = duDay;
        task->get_DurationUnit(&unit);
        // The value is read in each topic's own unit and stored in days: 12 for an hours topic is
        // 1.5. Negative and NaN values fail days >= 0.
        const double days = unit == duHour ? value / 8.0 : value;
        if (!(days >= 0) || days == task->InternalGetDuration()) return;
        task->SaveChanges(ChangeTopic);
        task->InternalSetDuration(days);
        Updated(task);
    });
}

void TaskInfoDispatcher::ChangeDurationUnit(LONG unit)
{
    // Other units are ignored before any topic is touched.
    if (unit != duHour && unit != duDay) return;
    ForSelected([&](CTask* task) {
        BNDurationUnit current = duDay;
        task->get_DurationUnit(&current);
        if (current == unit) return;
        task->SaveChanges(ChangeTopic);
        task->put_DurationUnit(BNDurationUnit(unit)); // adds BNUpdateTask and tells the tree
    });
}

void TaskInfoDispatcher::ChangePriority(LONG priority)
{
    // Values outside prNone to pr9 change no topic.
    if (priority < prNone || priority > pr9) return;
    ForSelected([&](CTask* task) {
        BNPriority current = prNone;
        task->get_Priority(&current);
        if (current == priority) return;
        task->SaveChanges(ChangeTopic);
        task->put_Priority(BNPriority(priority));
        Updated(task);
    });
}

void TaskInfoDispatcher::ChangePercentComplete(LONG percent)
{
    const LONG stored = percent < 0 ? -1 : percent; // "none" arrives as -5
    ForSelected([&](CTask* task) {
        LONG current = -1;
        task->get_PercentComplete(&current);
        // Compared after the mapping, so choosing none for a topic already at -1 makes no undo
        // step.
        if (current == stored) return;
        task->SaveChanges(ChangeTopic);
        task->put_PercentComplete(stored);
        Updated(task);
    });
}

// Resources and categories go only into the shown topic, not the selection. The update fires once
// per typing run: the pending flag set here is cleared by Typed, so the first stored text after
// typing reports and later ones do not.
void TaskInfoDispatcher::ChangeText(bool resources, const std::u16string& text)
{
    if (!m_pShown) return;
    CComPtr<CTask> task = m_pShown;
    const CComBSTR& stored = resources ? task->InternalGetResources() : task->InternalGetCategories();
    if (stored.view() == std::u16string_view(text)) return;
    task->SaveChanges(ChangeTopic);
    const CComBSTR copy(text);
    if (!copy || FAILED(resources ? task->InternalSetResources(copy) : task->InternalSetCategories(copy))) {
        // Without memory for the copy the field is left empty and nothing is reported.
        resources ? task->InternalSetResources(nullptr) : task->InternalSetCategories(nullptr);
        return;
    }
    task->AddModifyMask(BNUpdateTask);
    bool& sent = resources ? task->m_bPendingResources : task->m_bPendingCategories;
    if (!sent) {
        if (m_pHost) m_pHost->FireTaskUpdate(task->InternalGetID());
        sent = true;
    }
    EditPending();
}

void TaskInfoDispatcher::ChangeResources(const std::u16string& text)
{
    ChangeText(true, text);
}

void TaskInfoDispatcher::ChangeCategories(const std::u16string& text)
{
    ChangeText(false, text);
}

void TaskInfoDispatcher::Typed(bool resources)
{
    CTask* current = m_pHost ? m_pHost->GetCurrentTask() : nullptr;
    // Clears the pending flag of the host's current topic so its next stored text fires an update
    // again.
    if (current) (resources ? current->m_bPendingResources : current->m_bPendingCategories) = false;
    BeginTaskEdit();
    EditPending(); // the box reports its text when the pane is committed
}

void TaskInfoDispatcher::ResourcesTyped()
{
    Typed(true);
}

void TaskInfoDispatcher::CategoriesTyped()
{
    Typed(false);
}

void TaskInfoDispatcher::BeginTaskEdit()
{
    if (m_pShown && m_pHost) m_pHost->FireBeginTaskEdit(m_pShown->InternalGetID());
}

// Only the first notes change fires BeginTaskEdit; m_bPendingNotes silences later ones. The timer
// restarts on every change, silenced ones included.
void TaskInfoDispatcher::ChangeNotes()
{
    if (!m_pShown) return;
    EditPending();
    if (m_pShown->m_bPendingNotes) return;
    if (m_pHost) m_pHost->FireBeginTaskEdit(m_pShown->InternalGetID());
    m_pShown->m_bPendingNotes = true;
}

void TaskInfoDispatcher::ChangeInkNotes()
{
    if (!m_pShown) return;
    EditPending();
    // Ink uses the topic's notes-modified state instead of a flag: only a change finding it clear
    // sets it, fires BeginTaskEdit and adds BNUpdateNotes.
    VARIANT_BOOL begun = VARIANT_FALSE;
    m_pShown->get_IsNotesModified(&begun);
    if (begun) return;
    CComPtr<CTask> task = m_pShown;
    task->put_IsNotesModified(VARIANT_TRUE);
    if (m_pHost) m_pHost->FireBeginTaskEdit(task->InternalGetID());
    task->AddModifyMask(BNUpdateNotes);
}

bool TaskInfoDispatcher::GetNotesLock()
{
    bool notesLocked = false;
    // Asks about the host's current topic, not the shown one; false without a host or when the
    // lock cannot be read.
    return m_pHost && ::GetNotesLock(m_pHost->GetCurrentTask(), notesLocked) && notesLocked;
}

bool TaskInfoDispatcher::FindInNotes(const QString& word, bool matchCase, bool wholeWord)
{
    ITopicNotesPane* notes = NeededNotes();
    return notes && notes->FindText(word, matchCase, wholeWord);
}

bool TaskInfoDispatcher::FindInNotes(const std::u16string& word, bool matchCase, bool wholeWord)
{
    return FindInNotes(QString::fromStdU16String(word), matchCase, wholeWord);
}

void TaskInfoDispatcher::SelectInResources(LONG start, LONG length)
{
    // Builds missing panes first so the request still reaches the edit.
    if (ITaskInfoPane* pane = NeededTaskInfo()) pane->SelectInResources(start, length);
}

void TaskInfoDispatcher::SelectInCategories(LONG start, LONG length)
{
    if (ITaskInfoPane* pane = NeededTaskInfo()) pane->SelectInCategories(start, length);
}

QWidget* TaskInfoDispatcher::GetRtfEditorWindow()
{
    // Builds no panes: null until the notes pane exists.
    return m_pNotes ? m_pNotes->GetRtfEditorWindow() : nullptr;
}

bool TaskInfoDispatcher::InsertPictureIntoNotes(const QString& path)
{
    ITopicNotesPane* notes = NeededNotes();
    return notes && notes->InsertPicture(path);
}

bool TaskInfoDispatcher::IsTaskLocked(const CTask* task)
{
    return ::IsTaskLocked(task);
}

bool TaskInfoDispatcher::GetNotesLock(const CTask* task, bool& notesLocked)
{
    return ::GetNotesLock(task, notesLocked);
}

bool TaskInfoDispatcher::IsSubtreeLocked(CTask* task)
{
    // A null task counts as unlocked.
    return task && ::IsSubtreeLocked(task);
}
