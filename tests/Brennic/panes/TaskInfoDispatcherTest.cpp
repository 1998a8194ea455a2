// The topic-properties dispatcher with fake panes and a fake tree: what each pane edit writes into
// the selected topics, the undo step, the modify mask and the order of events, how a topic is
// shown, the lock queries and the forwarded requests.
#include "Brennic/panes/TaskInfoDispatcher.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/ModelFixture.h"
#include "Brennic/panes/PaneFakes.h"

#include <gtest/gtest.h>

#include <functional>

using bn::com::CComBSTR;
using bn::test::FakeTaskInfoHost;

namespace
{

class DispatcherTest : public bn::test::ModelTest
{
  protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        a = Add(0, u"A");
        b = Add(0, u"B");
        c = Add(0, u"C");
        host.tree = tree;
        dispatcher.SetHost(&host);
        dispatcher.SetTaskInfoPane(&info);
        dispatcher.SetNotesPane(&notes);
        Select({a});
        for (CTask* t : {a, b, c})
            t->put_ModifyMask(0);
        tree->ClearUndo();
    }

    void Select(std::initializer_list<CTask*> tasks)
    {
        host.selected.assign(tasks.begin(), tasks.end());
        host.current = *tasks.begin();
        dispatcher.SetTask(host.current, 0);
        info.calls.clear();
        notes.calls.clear();
    }

    FakeTaskInfoHost host;
    bn::test::FakeTaskInfoPane info;
    bn::test::FakeNotesPane notes;
    TaskInfoDispatcher dispatcher;
    CTask *a = nullptr, *b = nullptr, *c = nullptr;
};

LONG Priority(CTask* t)
{
    BNPriority p = prNone;
    t->get_Priority(&p);
    return p;
}

LONG Percent(CTask* t)
{
    LONG p = 0;
    t->get_PercentComplete(&p);
    return p;
}

// Each edit of the pane: the value written, read back, and that an undo step restores the old one.
struct FieldCase {
    const char* name;
    std::function<void(TaskInfoDispatcher&)> edit;
    std::function<double(CTask*)> read;
    double before;
    double after;
};

TEST_F(DispatcherTest, EachEditRecordsUndoThenChangesThenMasksThenUpdates)
{
    const FieldCase cases[] = {
        {"start", [](TaskInfoDispatcher& d) { d.ChangeTaskStartDate(45000); },
         [](CTask* t) { return t->InternalGetStartDate(); }, 0, 45000},
        {"end", [](TaskInfoDispatcher& d) { d.ChangeTaskEndDate(45001); },
         [](CTask* t) { return t->InternalGetEndDate(); }, 0, 45001},
        {"duration", [](TaskInfoDispatcher& d) { d.ChangeDuration(3); },
         [](CTask* t) { return t->InternalGetDuration(); }, 0, 3},
        {"priority", [](TaskInfoDispatcher& d) { d.ChangePriority(4); }, [](CTask* t) { return double(Priority(t)); },
         0, 4},
        {"percent", [](TaskInfoDispatcher& d) { d.ChangePercentComplete(35); },
         [](CTask* t) { return double(Percent(t)); }, -1, 35},
    };
    for (const FieldCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        CTask* x = Add(0, u"X");
        CTask* y = Add(0, u"Y");
        x->put_ModifyMask(0);
        y->put_ModifyMask(0);
        tree->ClearUndo();
        Select({x, y});
        host.fired.clear();
        fc.edit(dispatcher);
        for (CTask* t : {x, y})
            EXPECT_EQ(fc.read(t), fc.after);
        EXPECT_EQ(fc.read(c), fc.before);
        // At each update the topic's undo step was already recorded and its mask carried the change.
        ASSERT_EQ(host.fired.size(), 2u);
        EXPECT_EQ(host.fired[0], (FakeTaskInfoHost::Fired{"update", x->InternalGetID(), BNUpdateTask, 1}));
        EXPECT_EQ(host.fired[1], (FakeTaskInfoHost::Fired{"update", y->InternalGetID(), BNUpdateTask, 2}));
        const LONG ids[2] = {x->InternalGetID(), y->InternalGetID()};
        host.selected.clear();
        tree->Undo();
        tree->Undo();
        bn::com::CComPtr<ITask> undone;
        for (LONG id : ids) {
            undone.Release();
            ASSERT_EQ(S_OK, tree->GetTask(id, &undone));
            EXPECT_EQ(fc.read(static_cast<CTask*>(static_cast<ITask*>(undone))), fc.before);
        }
    }
}

TEST_F(DispatcherTest, AnEditThatChangesNothingRecordsNoStepAndSendsNothing)
{
    a->put_Priority(pr3);
    a->put_PercentComplete(-1);
    a->InternalSetDuration(2);
    a->InternalSetStartDate(45000);
    tree->ClearUndo();
    host.fired.clear();
    dispatcher.ChangePriority(3);
    dispatcher.ChangePercentComplete(-5); // "none" is stored as -1 already
    dispatcher.ChangeDuration(2);
    dispatcher.ChangeDurationUnit(duDay);
    dispatcher.ChangeTaskStartDate(45000);
    dispatcher.ChangeResources(u"");
    EXPECT_EQ(tree->UndoCount(), 0u);
    EXPECT_TRUE(host.fired.empty());
}

TEST_F(DispatcherTest, TypingTheDurationKeepsTheUndoHistory)
{
    // Each keystroke reaches ChangeDuration; only real changes take a place in the history.
    for (double typed : {1.0, 12.0, 12.0, 1.0, 1.0})
        dispatcher.ChangeDuration(typed);
    EXPECT_EQ(tree->UndoCount(), 3u);
}

TEST_F(DispatcherTest, DurationInHoursIsStoredInDaysPerTopic)
{
    a->put_DurationUnit(duHour);
    b->put_DurationUnit(duDay);
    Select({a, b});
    dispatcher.ChangeDuration(16);
    EXPECT_EQ(a->InternalGetDuration(), 2);
    EXPECT_EQ(b->InternalGetDuration(), 16);
    // And shown in hours again.
    dispatcher.SetTask(a, 0);
    EXPECT_NE(std::find(info.calls.begin(), info.calls.end(), "SetDuration 16"), info.calls.end());
}

TEST_F(DispatcherTest, StartAfterEndMovesTheEndButNoEndIsInvented)
{
    a->InternalSetStartDate(45000);
    a->InternalSetEndDate(45002);
    b->InternalSetStartDate(45010); // already at the new value: skipped entirely
    b->InternalSetEndDate(45020);
    c->InternalSetEndDate(0); // no end date
    tree->ClearUndo();
    Select({a, b, c});
    dispatcher.ChangeTaskStartDate(45010);
    EXPECT_EQ(a->InternalGetEndDate(), 45010);
    EXPECT_EQ(b->InternalGetEndDate(), 45020);
    EXPECT_EQ(c->InternalGetStartDate(), 45010);
    EXPECT_EQ(c->InternalGetEndDate(), 0);
    EXPECT_EQ(tree->UndoCount(), 2u);
    ASSERT_EQ(host.fired.size(), 2u);
    EXPECT_EQ(host.fired[1].id, c->InternalGetID());

    info.calls.clear();
    dispatcher.ChangeTaskEndDate(45005); // earlier than every start: the starts follow
    EXPECT_EQ(a->InternalGetStartDate(), 45005);
    EXPECT_EQ(c->InternalGetStartDate(), 45005);
    // The pane shows the shown topic's dates as they are now.
    EXPECT_EQ(info.calls, (std::vector<std::string>{"SetStartDate 45005", "SetEndDate 45005"}));
}

// A topic without a start date keeps none when its end is set, and the pane shows it so (as today).
TEST_F(DispatcherTest, ThePaneShowsTheDatesTheTopicHas)
{
    Select({a});
    dispatcher.ChangeTaskEndDate(40000);
    EXPECT_EQ(a->InternalGetStartDate(), 0);
    EXPECT_EQ(info.calls, (std::vector<std::string>{"SetStartDate 0", "SetEndDate 40000"}));
}

// What the panes hold for the shown topic is committed (the host's SaveCurrentTask) before the
// panes show another topic, or the same one again after the model changed it, and before a pane
// edit changes the selected topics.
TEST_F(DispatcherTest, TheShownTopicsEditsAreCommittedBeforeAnythingElse)
{
    Select({a});
    host.saves = 0;
    dispatcher.SetTask(b, 0);
    EXPECT_EQ(host.saves, 1);
    dispatcher.ChangePriority(3);
    EXPECT_EQ(host.saves, 2);
    {
        const PaneCommit committing; // the model reports what a commit writes
        notes.calls.clear();
        dispatcher.SetTask(b, 0);
        EXPECT_EQ(host.saves, 2);
        EXPECT_EQ(notes.calls, std::vector<std::string>{}) << "the panes hold what is written";
    }
    dispatcher.SetTask(nullptr, 0);
    EXPECT_EQ(host.saves, 3);
    dispatcher.SetTask(a, 0);
    EXPECT_EQ(host.saves, 3) << "nothing is shown: nothing to commit";
}

TEST_F(DispatcherTest, UnitChangeRecordsAStepButSendsNoUpdate)
{
    Select({a, b});
    dispatcher.ChangeDurationUnit(duHour);
    BNDurationUnit unit = duDay;
    b->get_DurationUnit(&unit);
    EXPECT_EQ(unit, duHour);
    EXPECT_EQ(tree->UndoCount(), 2u);
    EXPECT_TRUE(host.fired.empty());
    dispatcher.ChangeDurationUnit(duWeek); // refused, as the model refuses it
    EXPECT_EQ(tree->UndoCount(), 2u);
}

TEST_F(DispatcherTest, ResourcesAnnounceOnceUntilTypedAgain)
{
    dispatcher.ResourcesTyped();
    dispatcher.ResourcesTyped();
    EXPECT_EQ(host.OfKind("begin").size(), 2u); // every keystroke begins the edit
    dispatcher.ChangeResources(u"Ann");
    dispatcher.ChangeResources(u"Ann, Bob"); // left again without typing in between
    EXPECT_EQ(a->InternalGetResources().view(), u"Ann, Bob");
    EXPECT_EQ(host.OfKind("update").size(), 1u);
    EXPECT_EQ(tree->UndoCount(), 2u);
    EXPECT_TRUE(a->m_bPendingResources);
    dispatcher.ResourcesTyped(); // typing clears the flag: the next store is announced again
    dispatcher.ChangeResources(u"Bob");
    EXPECT_EQ(host.OfKind("update").size(), 2u);
    // Categories keep their own flag; neither touches another selected topic.
    Select({a, b});
    dispatcher.ChangeCategories(u"Home");
    EXPECT_EQ(a->InternalGetCategories().view(), u"Home");
    EXPECT_EQ(b->InternalGetCategories().view(), u"");
    EXPECT_TRUE(a->m_bPendingCategories);
}

TEST_F(DispatcherTest, NotesAndInkEditsBeginTheEditOnce)
{
    dispatcher.ChangeNotes();
    dispatcher.ChangeNotes();
    dispatcher.ChangeInkNotes();
    dispatcher.ChangeInkNotes();
    EXPECT_EQ(host.OfKind("begin").size(), 2u);
    EXPECT_TRUE(a->m_bPendingNotes);
    VARIANT_BOOL inkBegun = 0;
    a->get_IsNotesModified(&inkBegun);
    EXPECT_TRUE(inkBegun);
    UINT mask = 0;
    a->get_ModifyMask(&mask);
    EXPECT_EQ(mask & BNUpdateNotes, UINT(BNUpdateNotes));
}

TEST_F(DispatcherTest, SaveTaskWritesTheEditorIntoTheNote)
{
    notes.rtf = QStringLiteral("{\\rtf1 new}");
    notes.back = 0x00FFEE;
    dispatcher.SaveTask();
    CComBSTR stored;
    a->InternalGetNote()->get_Notes(&stored);
    EXPECT_EQ(stored.view(), u"{\\rtf1 new}");
    LONG colour = 0;
    a->InternalGetNote()->get_NotesRtfColor(&colour);
    EXPECT_EQ(colour, 0x00FFEE);
    EXPECT_EQ(host.OfKind("update").size(), 1u);
    EXPECT_EQ(tree->UndoCount(), 1u);
    dispatcher.SaveTask(); // unchanged notes: announced, but no second step
    EXPECT_EQ(tree->UndoCount(), 1u);
}

TEST_F(DispatcherTest, WithoutAShownTopicEveryEditDoesNothing)
{
    dispatcher.SetTask(nullptr, 0);
    EXPECT_EQ(info.calls, (std::vector<std::string>{"SetPaneEnabled 0", "DisableControls"}));
    EXPECT_EQ(notes.calls,
              (std::vector<std::string>{"SetRtfText ", "SetInkData ", "SetPaneEnabled 0", "CoverContent"}));
    dispatcher.ChangePriority(5);
    dispatcher.ChangeResources(u"x");
    dispatcher.ChangeNotes();
    dispatcher.ChangeInkNotes();
    dispatcher.BeginTaskEdit();
    dispatcher.SaveTask();
    std::u16string ink = u"kept";
    EXPECT_FALSE(dispatcher.GetNotesTabletData(&ink));
    EXPECT_EQ(ink, u"kept");
    EXPECT_EQ(Priority(a), 0);
    EXPECT_TRUE(host.fired.empty());
    EXPECT_EQ(tree->UndoCount(), 0u);
}

TEST_F(DispatcherTest, ShowingATopicFillsBothPanesInOrder)
{
    a->InternalSetStartDate(45000);
    a->put_DurationUnit(duHour);
    a->InternalSetDuration(1.5);
    a->put_Priority(pr2);
    a->put_PercentComplete(40);
    a->InternalSetResources(CComBSTR(u"Ann"));
    a->InternalGetNote()->put_Notes(CComBSTR(u"{\\rtf1 n}"));
    a->InternalGetNote()->put_TabletDataNotes(CComBSTR(u"INK"));
    dispatcher.SetTask(a, 0);
    EXPECT_EQ(info.calls,
              (std::vector<std::string>{"SetPaneEnabled 1", "EnableControls", "SetStartDate 45000", "SetEndDate 0",
                                        "SetDurationUnit 0", "SetDuration 12", "SetPriority 2", "SetPercentComplete 40",
                                        "SetResources Ann", "SetCategories "}));
    EXPECT_EQ(notes.calls,
              (std::vector<std::string>{"SetPaneEnabled 1", "UncoverContent", "SetReadOnly 0", "SetRtfText {\\rtf1 n}",
                                        "SetBackColor 16777215", "SetInkData INK", "SelectTextTab"}));
    // keepTab leaves the tabs alone; the ink tab is selected again when it is current.
    notes.calls.clear();
    dispatcher.SetTask(a, 1);
    EXPECT_EQ(notes.calls.back(), "SetInkData INK");
    notes.inkTab = true;
    dispatcher.SetTask(a, 0);
    EXPECT_EQ(notes.calls.back(), "SelectInkTab");
}

TEST_F(DispatcherTest, NotesLockShowsTheValuesButDisablesThePanes)
{
    a->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, CComBSTR(u"pw"));
    CTask* child = Add(a->InternalGetID(), u"A1");
    dispatcher.SetTask(child, 0);
    EXPECT_EQ(info.calls.back(), "SetCategories ");
    EXPECT_NE(std::find(info.calls.begin(), info.calls.end(), "DisableControls"), info.calls.end());
    EXPECT_NE(std::find(notes.calls.begin(), notes.calls.end(), "CoverContent"), notes.calls.end());
    host.current = child;
    EXPECT_TRUE(dispatcher.GetNotesLock());

    // A lock without the notes flag leaves the panes enabled.
    a->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
    info.calls.clear();
    dispatcher.SetTask(child, 0);
    EXPECT_EQ(std::find(info.calls.begin(), info.calls.end(), "DisableControls"), info.calls.end());
    EXPECT_FALSE(dispatcher.GetNotesLock());
}

TEST_F(DispatcherTest, LockQueriesWalkAncestorsOrSubtreeAndRefuseNull)
{
    CTask* child = Add(a->InternalGetID(), u"A1");
    CTask* grandChild = Add(child->InternalGetID(), u"A11");
    child->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw"));
    EXPECT_TRUE(TaskInfoDispatcher::IsTaskLocked(grandChild));
    EXPECT_FALSE(TaskInfoDispatcher::IsTaskLocked(a));
    EXPECT_TRUE(TaskInfoDispatcher::IsSubtreeLocked(a));
    EXPECT_FALSE(TaskInfoDispatcher::IsSubtreeLocked(b));
    bool notesLocked = true;
    EXPECT_FALSE(TaskInfoDispatcher::IsTaskLocked(nullptr));
    EXPECT_FALSE(TaskInfoDispatcher::GetNotesLock(nullptr, notesLocked));
    EXPECT_TRUE(notesLocked); // untouched
    EXPECT_FALSE(TaskInfoDispatcher::IsSubtreeLocked(nullptr));
}

TEST_F(DispatcherTest, ALockChangeReshowsTheShownTopicOnly)
{
    b->SetLockInfo(VARIANT_TRUE, VARIANT_TRUE, CComBSTR(u"pw")); // reaches the model's own hook, not ours
    dispatcher.OnTaskLockChanged(b, true);
    EXPECT_TRUE(info.calls.empty());
    dispatcher.OnTaskLockChanged(a, true);
    EXPECT_FALSE(info.calls.empty());
    EXPECT_EQ(host.refreshes, 2);
}

TEST_F(DispatcherTest, RequestsReachThePanes)
{
    notes.findable = QStringLiteral("word");
    notes.plain = QStringLiteral("plain text");
    notes.ink = u"INKDATA";
    EXPECT_TRUE(dispatcher.FindInNotes(QStringLiteral("word"), false, false));
    EXPECT_FALSE(dispatcher.FindInNotes(QStringLiteral("other"), false, false));
    EXPECT_EQ(dispatcher.GetPlainNotes(), u"plain text");
    // The pane's ink is handed on only once the user has edited it.
    std::u16string ink = u"kept";
    EXPECT_FALSE(dispatcher.GetNotesTabletData(&ink));
    EXPECT_EQ(ink, u"kept");
    notes.inkEdited = true;
    EXPECT_TRUE(dispatcher.GetNotesTabletData(&ink));
    EXPECT_EQ(ink, u"INKDATA");
    dispatcher.SelectInResources(2, 3);
    dispatcher.SelectInCategories(0, 1);
    EXPECT_EQ(info.calls, (std::vector<std::string>{"SelectInResources 2 3", "SelectInCategories 0 1"}));
    dispatcher.ShowInkNotes();
    dispatcher.ShowTextNotes();
    EXPECT_EQ(notes.calls, (std::vector<std::string>{"SelectInkTab", "SelectTextTab"}));
}

TEST_F(DispatcherTest, TheShownTopicOutlivesItsDeletion)
{
    CTask* child = Add(a->InternalGetID(), u"A1");
    dispatcher.SetTask(child, 0);
    tree->DeleteTask(child->InternalGetID());
    host.selected.clear();
    dispatcher.ChangeResources(u"still safe"); // writes into the detached topic, which is still alive
    EXPECT_EQ(dispatcher.GetShownTask()->InternalGetResources().view(), u"still safe");
}

} // namespace
