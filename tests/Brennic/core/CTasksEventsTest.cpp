// The model's event sink: what each model change does to the tree control, the panes and the
// adapter and add-ins, level styles, and sinks that change the model while they are told.
#include "ApplicationFixture.h"
#include "ModelFixture.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CTasksEvents.h"
#include "Brennic/core/Globals.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

class TasksEventsTest : public ApplicationTest
{
  protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        AttachWindow();
        LoadAdapters({{u"BNTest.A", "name=A"}});
        app->SetConnectedAdapter(app->GetAdapters()[0]);
        sink.SetApplication(app);
        tree()->SetEventSink(&sink);
        previousParams = std::exchange(g_pParams, &params);
    }
    void TearDown() override
    {
        g_pParams = previousParams;
        tree()->SetEventSink(nullptr);
        ApplicationTest::TearDown();
    }

    CTaskTree* tree() { return host.tree.taskTree; }
    CTask* Add(LONG parentID, const char16_t* name)
    {
        CComPtr<ITask> task;
        EXPECT_EQ(S_OK, tree()->AddTask(parentID, -1, CComBSTR(name), &task));
        return static_cast<CTask*>(static_cast<ITask*>(task));
    }
    // What the adapter, the tree control and the panes saw since the log was started.
    std::vector<std::string> Log() { return fakeLog({"A.", "tree."}); }
    static std::string Id(CTask* task) { return std::to_string(task->InternalGetID()); }

    CParams params;
    CParams* previousParams = nullptr;
    FakeTaskInfoDispatcher panes;
    ScopedModelHook<ITaskInfoDispatcher> panesHook{&panes};
    CTasksEvents sink{&host.tree};
};

TEST_F(TasksEventsTest, AChangeOfAnotherTopicIsReportedAtOnceAndTheCurrentOneRepaints)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    host.tree.currentTask = a;

    startFakeLog();
    b->put_Priority(pr3);
    b->put_StartDate(40000);  // the update carries the bit of the change it reports
    const std::string update = "A.TaskUpdate(" + Id(b) + ") mask=4";
    EXPECT_EQ(Log(), (std::vector<std::string>{update, update}));
    EXPECT_TRUE(panes.shown.empty());

    startFakeLog();
    a->put_Priority(pr3);
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.Invalidate"})) << "reported later, when the tree commits it";
    EXPECT_EQ(panes.shown, (std::vector<std::pair<CTask*, int>>{{a, 0}}));
}

// A change of the current topic made outside the window (the automation, an add-in) is reported
// once the event under way is done; one the window reported itself, or one under the open caption
// editor, is not reported again.
TEST_F(TasksEventsTest, AChangeOfTheCurrentTopicTheWindowDoesNotReportIsReportedAfterTheEvent)
{
    static int argc = 1;
    static char name[] = "test_brennic_core";
    static char* argv[] = {name, nullptr};
    static QCoreApplication loop(argc, argv); // the event the change came in is one of its events
    CTask* a = Add(0, u"A");
    host.tree.currentTask = a;
    startFakeLog();
    a->put_Name(CComBSTR(u"A set"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.RefreshTree"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.RefreshTree", "A.TaskUpdate(" + Id(a) + ") mask=16"}));

    startFakeLog();
    a->put_Priority(pr2);
    app->FireTaskUpdate(a->InternalGetID()); // the window's own report
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.Invalidate", "A.TaskUpdate(" + Id(a) + ") mask=4"}));

    startFakeLog();
    host.tree.editorOpen = true;
    a->put_Name(CComBSTR(u"typed"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.RefreshTree"})) << "the editor's commit reports it";
    host.tree.editorOpen = false;

    // With no topic current, each topic changed in one event is reported after it, once: a note
    // put by a client too.
    CTask* b = Add(0, u"B");
    host.tree.currentTask = nullptr;
    startFakeLog();
    a->put_Priority(pr5);
    b->InternalGetNote()->put_Notes(CComBSTR(u"{\\rtf1 note}"));
    a->put_Priority(pr6);
    QCoreApplication::processEvents();
    const std::vector<std::string> log = Log();
    for (CTask* changed : {a, b}) {
        const std::string update = "A.TaskUpdate(" + Id(changed) + ")";
        const auto reported = [&](const std::string& line) { return line.starts_with(update); };
        EXPECT_EQ(1, std::count_if(log.begin(), log.end(), reported)) << testing::PrintToString(log);
    }
}

TEST_F(TasksEventsTest, EachChangeCodeOfTheCurrentTopic)
{
    CTask* a = Add(0, u"A");
    host.tree.currentTask = a;
    const std::string update = "A.TaskUpdate(" + Id(a) + ") mask=0";
    struct Case {
        TaskChangeCode code;
        bool redrawDisabled;
        std::vector<std::string> log;
        bool panesFollow;
    };
    const Case cases[] = {
        {TaskChangePriority, false, {"tree.Invalidate"}, true},
        {TaskChangePercentComplete, false, {"tree.Invalidate"}, true},
        {TaskChangeStartDate, false, {}, true},
        {TaskChangeName, false, {"tree.RefreshTree"}, false},
        {TaskChangeTabletData, false, {"tree.MeasureTabletCaption"}, true},
        {TaskChangeInkColors, false, {"tree.ReloadTabletCaption"}, true},
        {TaskChangeRefresh, false, {update, "tree.Invalidate"}, false},
        {TaskChangeRefresh, true, {update, "tree.Invalidate"}, false},
        // While rows wait for EnableRedraw only the ink caption is kept up to date.
        {TaskChangePriority, true, {}, false},
        {TaskChangeName, true, {}, false},
        {TaskChangeTabletData, true, {"tree.MeasureTabletCaption"}, false},
        // Not inserting a document: the notes colour and categories are not reported from here.
        {TaskChangeCategories, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.redrawDisabled ? " redraw off" : ""));
        host.tree.redrawDisabled = c.redrawDisabled;
        panes.shown.clear();
        startFakeLog();
        sink.OnTaskChange(a, c.code);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(panes.shown.size(), c.panesFollow ? 1u : 0u);
    }
}

TEST_F(TasksEventsTest, WhileADocumentIsInsertedItsTopicsAreReportedAsNew)
{
    startFakeLog();
    CTask* a = Add(0, u"A");
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.RefreshTree", "tree.SelectTask(1)", "tree.Invalidate"}));

    params.InsertingDocument = true;
    host.tree.redrawDisabled = true;
    startFakeLog();
    CTask* b = Add(0, u"B");
    EXPECT_EQ(Log(), (std::vector<std::string>{"A.TaskNew(" + Id(b) + ")", "tree.SelectTask(1)", "tree.Invalidate"}));
    // The notes colour and the categories an adapter sets on an inserted topic reach it as updates.
    startFakeLog();
    a->InternalGetNote()->put_NotesRtfColor(0x123456);
    a->put_Categories(CComBSTR(u"work"));
    a->put_Resources(CComBSTR(u"me"));
    const std::string update = "A.TaskUpdate(" + Id(a) + ")";
    // The adapter sees the categories' bit in the mask of the update that reports them.
    EXPECT_EQ(Log(), (std::vector<std::string>{update + " mask=0", update + " mask=4"}));
}

TEST_F(TasksEventsTest, DeletingTheCurrentTopicEmptiesThePanes)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    host.tree.currentTask = a;

    startFakeLog();
    tree()->DeleteTask(b->InternalGetID());
    EXPECT_EQ(host.tree.currentTask, a);
    EXPECT_TRUE(panes.shown.empty());
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.RefreshTree", "tree.PositionEditors", "tree.RefreshTree"}));

    startFakeLog();
    tree()->DeleteTask(a->InternalGetID());
    EXPECT_EQ(host.tree.currentTask, nullptr);
    EXPECT_EQ(panes.shown, (std::vector<std::pair<CTask*, int>>{{nullptr, 0}}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.ClearCurrentTask", "tree.RefreshTree", "tree.PositionEditors",
                                               "tree.RefreshTree"}));

    Add(0, u"C");
    host.tree.currentTask = tree()->GetRootList()->At(0);
    startFakeLog();
    tree()->DeleteAllTasks();
    EXPECT_EQ(host.tree.currentTask, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.ClearCurrentTask", "tree.RefreshTree", "tree.RefreshTree"}));
}

TEST_F(TasksEventsTest, UndoStepsAreReportedWithTheirInkCaptionMeasured)
{
    CTask* a = Add(0, u"A");
    a->put_IsTabletTask(VARIANT_TRUE);
    a->put_ModifyMask(0);

    startFakeLog();
    sink.OnFireTaskUpdate(a);
    sink.OnFireTaskNew(a);
    sink.OnFireTaskMove(a);
    sink.OnFireTaskDelete(a);
    const std::string id = Id(a);
    // The adapter sees every bit of the mask, which the fan-out clears afterwards.
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.MeasureTabletCaption", "A.TaskUpdate(" + id + ") mask=4294967295",
                                               "tree.MeasureTabletCaption", "A.TaskNew(" + id + ")",
                                               "A.TaskMove(" + id + ")", "A.TaskDelete(" + id + ")"}));
    UINT mask = 1;
    a->get_ModifyMask(&mask);
    EXPECT_EQ(mask, 0u);
}

TEST_F(TasksEventsTest, WithoutATreeControlNothingIsReportedOrShown)
{
    CTask* a = Add(0, u"A");
    host.tree.currentTask = a;
    EXPECT_EQ(sink.GetCurrentTask(), a);

    app->SetDocument(nullptr);
    startFakeLog();
    sink.OnFireTaskUpdate(a);
    sink.OnFireTaskNew(a);
    sink.OnShowTask(a);
    EXPECT_EQ(sink.GetCurrentTask(), nullptr);
    EXPECT_EQ(fakeLog({"A."}), std::vector<std::string>{});
    app->SetDocument(&host.tree);

    startFakeLog();
    sink.OnShowTask(a);
    EXPECT_EQ(Log(), (std::vector<std::string>{"tree.RefreshTree", "tree.SelectTask(0)"}));
}

class LevelStyleTest : public TasksEventsTest
{
  protected:
    void SetUp() override
    {
        TasksEventsTest::SetUp();
        const char16_t* names[] = {u"Main topic", u"Subtopic", u"Detail", u"Item"};
        for (int i = 0; i < 4; ++i) {
            FontLevel& level = params.FontLevels[size_t(i)];
            level.TopicName = names[i];
            level.FontAlpha = 200 + i;
            level.FontBackground = 0x100000u * COLORREF(i + 1);
            level.FontForeground = 0x000010u * COLORREF(i + 1);
        }
    }
    // A chain of topics `depth` levels below the root, the last one captioned `caption`.
    CTask* AtDepth(int depth, const char16_t* caption)
    {
        LONG parent = 0;
        for (int i = 0; i < depth; ++i)
            parent = Add(parent, u"p")->InternalGetID();
        return Add(parent, caption);
    }
};

TEST_F(LevelStyleTest, ADefaultCaptionTakesTheStyleOfItsNewLevel)
{
    struct Case {
        int depth;
        const char16_t* caption;
        CParams::Level level;
    };
    const Case cases[] = {
        {0, u"Subtopic", CParams::Level1},  // a Level2 topic moved to the root
        {1, u"Main topic", CParams::Level2},
        {2, u"Item", CParams::Level3},
        {5, u"Detail", CParams::LevelALL},  // every deeper level is LevelALL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        CTask* t = AtDepth(c.depth, c.caption);
        t->put_ModifyMask(0);
        startFakeLog();
        sink.OnApplyLevelStyle(t);

        const FontLevel& level = params.FontLevels[c.level];
        EXPECT_EQ(NameOf(t), level.TopicName);
        EXPECT_EQ(t->InternalGetAlpha(), level.FontAlpha);
        EXPECT_EQ(t->InternalGetBackColor(), level.FontBackground);
        EXPECT_EQ(t->InternalGetForeColor(), level.FontForeground);
        ASSERT_NE(t->InternalGetFont(), nullptr);
        EXPECT_EQ(*t->InternalGetFont(), params.CreateLevelFont(c.level));
        EXPECT_EQ(Log().back(), "A.TaskUpdate(" + Id(t) + ") mask=16");
    }
}

TEST_F(LevelStyleTest, ATypedCaptionKeepsItsLook)
{
    for (const char16_t* caption : {u"My plan", u"subtopic", u""}) {
        CTask* t = AtDepth(0, caption);
        t->SetFont(CComBSTR(u"Courier"), 9, 0x00FF00, 0x0000FF, VARIANT_FALSE, VARIANT_FALSE, VARIANT_FALSE);
        const TaskFont font = *t->InternalGetFont();
        startFakeLog();
        sink.OnApplyLevelStyle(t);
        EXPECT_EQ(NameOf(t), caption);
        EXPECT_EQ(*t->InternalGetFont(), font);
        EXPECT_EQ(t->InternalGetBackColor(), 0x00FF00u);
        EXPECT_EQ(fakeLog({"A."}), std::vector<std::string>{});
    }
    // Without settings there are no level captions to compare with.
    CTask* t = AtDepth(0, u"Subtopic");
    g_pParams = nullptr;
    sink.OnApplyLevelStyle(t);
    EXPECT_EQ(NameOf(t), u"Subtopic");
}

TEST_F(LevelStyleTest, UndoingAMoveRestylesTheTopicAndItsChildren)
{
    CTask* root = Add(0, u"Main topic");
    CTask* moved = Add(0, u"Main topic");
    CTask* child = Add(moved->InternalGetID(), u"Subtopic");
    moved->SaveChanges(MoveTopic);
    tree()->MoveTask(moved->InternalGetID(), root->InternalGetID(), -1);
    // Styled for its depth below `root`, as the move command does.
    sink.OnApplyLevelStyle(moved);
    sink.OnApplyLevelStyle(child);
    ASSERT_EQ(NameOf(moved), u"Subtopic");

    tree()->Undo();
    EXPECT_EQ(NameOf(moved), u"Main topic");
    EXPECT_EQ(NameOf(child), u"Subtopic");
    EXPECT_EQ(moved->InternalGetAlpha(), 200);
}

// A sink of an add-in that changes the model while it is told.
class ReentrantTest : public TasksEventsTest
{
  protected:
    CComPtr<CTestSink> AddSink()
    {
        CComPtr<CTestSink> s;
        EXPECT_EQ(S_OK, bn::com::createObject(&s, std::string("S")));
        ULONG cookie = 0;
        EXPECT_EQ(S_OK, app->AddEventHandler(s, &cookie));
        return s;
    }
};

TEST_F(ReentrantTest, AnAddInThatDeletesTheTopicItIsToldOf)
{
    const CComPtr<CTestSink> addIn = AddSink();
    params.InsertingDocument = true;
    LONG told = 0;
    addIn->onCall = [&] {
        // Deletes whatever it was just told of; the sink still selects and repaints afterwards.
        for (LONG i = 0; i < tree()->GetRootList()->Count(); ++i)
            told = tree()->GetRootList()->At(i)->InternalGetID();
        tree()->DeleteTask(told);
    };
    startFakeLog();
    CComPtr<ITask> task;
    ASSERT_EQ(S_OK, tree()->AddTask(0, -1, CComBSTR(u"A"), &task));
    task.Release();  // the add-in's delete leaves the sink's own reference as the last one
    EXPECT_EQ(0, tree()->GetRootList()->Count());
    EXPECT_EQ(Log().back(), "tree.Invalidate");

    // The same for an update reported while the topic is not the current one.
    params.InsertingDocument = false;
    addIn->onCall = nullptr;
    CTask* keep = Add(0, u"keep");
    host.tree.currentTask = keep;
    CTask* other = Add(0, u"other");
    addIn->onCall = [&] { tree()->DeleteTask(other->InternalGetID()); };
    other->put_Priority(pr1);
    EXPECT_EQ(1, tree()->GetRootList()->Count());
}

} // namespace
} // namespace bn::test
