// Topic lists and the topic tree: ids, adding, deleting, moving, counting and finding topics, the
// events they send, and what a topic out of the tree answers.
#include "ModelFixture.h"
#include "platform/com/ComVariant.h"
#include "platform/win/Rand.h"

#include <set>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;

TEST_F(ModelTest, IdsAreDrawnInRangeAndNeverZero)
{
    // A seed whose very first draw is 0, so the first topic would get id 0 if 0 were handed out.
    constexpr unsigned DrawsZeroFirst = 20057;
    bn::win::srand(DrawsZeroFirst);
    ASSERT_EQ(0, bn::win::rand());
    bn::win::srand(DrawsZeroFirst);
    std::set<LONG> ids;
    for (int i = 0; i < 2000; ++i) {
        CComPtr<ITask> task;
        ASSERT_EQ(S_OK, tree->GetRootList()->SilentAddWithID(-1, -1, nullptr, &task));
        const LONG id = IdOf(task);
        EXPECT_GE(id, 1);
        EXPECT_LE(id, CTaskTree::MaxTaskID);
        ids.insert(id);
    }
    EXPECT_EQ(2000u, ids.size());
    EXPECT_EQ(2000, Count());
}

TEST_F(ModelTest, TheSameSeedDrawsTheSameIdsAsTheDrawingRuleSays)
{
    // The rule: draw until an id comes up that is neither 0 nor in use. Topics are deleted on the
    // way, so freed ids come up again, and explicit ids take their place in between.
    bn::win::srand(77);
    std::set<LONG> used;
    std::vector<LONG> expected;
    auto draw = [&] {
        LONG id = 0;
        do
            id = bn::win::rand();
        while (id == 0 || used.count(id));
        used.insert(id);
        expected.push_back(id);
    };
    for (int i = 0; i < 3000; ++i)
        draw();
    for (size_t i = 0; i < expected.size(); i += 3)
        used.erase(expected[i]);
    used.insert({expected[0], 40000}); // a freed id taken again explicitly, and one beyond the range
    for (int i = 0; i < 3000; ++i)
        draw();

    bn::win::srand(77);
    CTaskList* root = tree->GetRootList();
    std::vector<LONG> drawn;
    std::vector<CComPtr<ITask>> first;
    for (int i = 0; i < 3000; ++i) {
        CComPtr<ITask> task;
        ASSERT_EQ(S_OK, root->SilentAddWithID(-1, -1, nullptr, &task));
        drawn.push_back(IdOf(task));
    }
    for (size_t i = 0; i < drawn.size(); i += 3)
        ASSERT_EQ(S_OK, tree->DeleteTask(drawn[i]));
    for (LONG id : {drawn[0], LONG(40000)}) {
        CComPtr<ITask> task;
        ASSERT_EQ(S_OK, root->SilentAddWithID(id, -1, nullptr, &task));
        ASSERT_EQ(id, IdOf(task));
    }
    for (int i = 0; i < 3000; ++i) {
        CComPtr<ITask> task;
        ASSERT_EQ(S_OK, root->SilentAddWithID(-1, -1, nullptr, &task));
        drawn.push_back(IdOf(task));
    }
    EXPECT_EQ(expected, drawn);
}

TEST_F(ModelTest, ExplicitIdIsKeptWhenFreeAndReplacedWhenTaken)
{
    CComPtr<ITask> first, second, zero, big;
    ASSERT_EQ(S_OK, tree->AddTaskWithID(0, 500, -1, CComBSTR(u"A"), &first));
    ASSERT_EQ(S_OK, tree->AddTaskWithID(0, 500, -1, CComBSTR(u"B"), &second));
    ASSERT_EQ(S_OK, tree->AddTaskWithID(0, 0, -1, CComBSTR(u"C"), &zero));
    ASSERT_EQ(S_OK, tree->AddTaskWithID(0, 40000, -1, CComBSTR(u"D"), &big));

    EXPECT_EQ(500, IdOf(first));
    EXPECT_NE(500, IdOf(second));
    // 0 names the root list wherever a parent id is passed, so it is never handed out.
    EXPECT_NE(0, IdOf(zero));
    EXPECT_EQ(40000, IdOf(big));  // ids read from documents are kept whatever their value
    VARIANT_BOOL exists = VARIANT_FALSE;
    tree->TaskIDExists(0, &exists);
    EXPECT_EQ(VARIANT_FALSE, exists);
    EXPECT_EQ(4, Count());
}

TEST_F(ModelTest, AddingFailsWhenEveryIdIsInUse)
{
    CTaskList* root = tree->GetRootList();
    for (LONG id = 1; id <= CTaskTree::MaxTaskID; ++id) {
        CComPtr<ITask> task;
        ASSERT_EQ(S_OK, root->SilentAddWithID(id, -1, nullptr, &task));
    }
    CComPtr<ITask> extra;
    EXPECT_EQ(E_OUTOFMEMORY, root->Add(-1, CComBSTR(u"one too many"), &extra));
    EXPECT_EQ(nullptr, extra.p);
    EXPECT_EQ(CTaskTree::MaxTaskID, Count());
    // An id outside the drawn range still fits, and a freed id can be drawn again.
    EXPECT_EQ(S_OK, root->SilentAddWithID(50000, -1, nullptr, &extra));
    EXPECT_EQ(S_OK, tree->DeleteTask(1234));
    CComPtr<ITask> again;
    ASSERT_EQ(S_OK, root->Add(-1, nullptr, &again));
    EXPECT_EQ(1234, IdOf(again));
}

TEST_F(ModelTest, AddPlacesTopicsAtTheirIndex)
{
    CTaskList* root = tree->GetRootList();
    CComPtr<ITask> t;
    EXPECT_EQ(S_OK, root->Add(0, CComBSTR(u"B"), &t));  // any index into an empty list appends
    t.Release();
    EXPECT_EQ(S_OK, root->Add(-1, CComBSTR(u"D"), &t));
    t.Release();
    EXPECT_EQ(S_OK, root->Add(1, CComBSTR(u"C"), &t));
    t.Release();
    EXPECT_EQ(S_OK, root->Add(0, CComBSTR(u"A"), &t));
    t.Release();
    EXPECT_EQ(S_OK, root->Add(4, CComBSTR(u"E"), &t));  // the count appends
    t.Release();
    EXPECT_EQ(E_INVALIDARG, root->Add(6, CComBSTR(u"X"), &t));
    EXPECT_EQ(E_INVALIDARG, root->Add(-2, CComBSTR(u"X"), &t));
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"B", u"C", u"D", u"E"}), RootNames());
    EXPECT_EQ(E_POINTER, root->Add(-1, nullptr, nullptr));
}

TEST_F(ModelTest, AddReportsAfterInsertingUnlessSilent)
{
    CTask* parent = Add(0, u"Parent");
    events.events.clear();
    CComPtr<ITask> loud, silent;
    ASSERT_EQ(S_OK, tree->AddTaskWithID(parent->InternalGetID(), -1, 0, CComBSTR(u"Loud"), &loud));
    ASSERT_EQ(S_OK, tree->SilentAddTaskWithID(parent->InternalGetID(), -1, 0, CComBSTR(u"Silent"), &silent));

    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskAdd", IdOf(loud)}}), events.events);
    CComPtr<ITask> parentOfLoud;
    EXPECT_EQ(S_OK, loud->get_ParentTask(&parentOfLoud));
    EXPECT_EQ(static_cast<ITask*>(parent), parentOfLoud.p);
    EXPECT_EQ((std::vector<std::u16string>{u"Silent", u"Loud"}), ChildNames(parent));
}

TEST_F(ModelTest, UnknownParentOrTopicIdsAreRefused)
{
    CComPtr<ITask> task;
    EXPECT_EQ(E_INVALIDARG, tree->AddTask(999, -1, nullptr, &task));
    EXPECT_EQ(E_INVALIDARG, tree->AddTaskWithID(999, 5, -1, nullptr, &task));
    EXPECT_EQ(E_INVALIDARG, tree->SilentAddTaskWithID(999, 5, -1, nullptr, &task));
    EXPECT_EQ(E_INVALIDARG, tree->GetTask(999, &task));
    EXPECT_EQ(nullptr, task.p);
    EXPECT_EQ(E_INVALIDARG, tree->MoveTask(999, 0, 0));
    events.events.clear();
    EXPECT_EQ(E_INVALIDARG, tree->DeleteTask(999));
    EXPECT_TRUE(events.events.empty());
}

TEST_F(ModelTest, LookupFindsEveryTopicById)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(a->InternalGetID(), u"B");
    CComPtr<ITask> found;
    ASSERT_EQ(S_OK, tree->GetTask(b->InternalGetID(), &found));
    EXPECT_EQ(static_cast<ITask*>(b), found.p);
    VARIANT_BOOL exists = VARIANT_FALSE;
    tree->TaskIDExists(a->InternalGetID(), &exists);
    EXPECT_EQ(VARIANT_TRUE, exists);
}

TEST_F(ModelTest, DeleteTakesTheSubtreeOutOfTheMap)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(a->InternalGetID(), u"B");
    Add(b->InternalGetID(), u"C");
    Add(0, u"D");
    const LONG aID = a->InternalGetID();
    CComPtr<CTask> keep(a);
    events.events.clear();

    EXPECT_EQ(S_OK, tree->DeleteTask(aID));

    EXPECT_EQ(1, Count());
    EXPECT_EQ((std::vector<std::u16string>{u"D"}), RootNames());
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskDelete", aID}, {"OnTasksRefresh"}, {"OnRedraw"}}), events.events);
    // The deleted topic keeps its id and answers, but no list holds it and it reports nothing.
    EXPECT_EQ(aID, keep->InternalGetID());
    EXPECT_EQ(u"A", NameOf(keep));
    LONG index = 0;
    EXPECT_EQ(E_FAIL, keep->get_Index(&index));
    CComPtr<ITaskTree> owner;
    EXPECT_EQ(E_FAIL, keep->get_TaskTree(&owner));
    CComPtr<ITaskList> list;
    EXPECT_EQ(E_FAIL, keep->get_ParentTasks(&list));
    EXPECT_EQ(E_FAIL, keep->put_Index(0));
    events.events.clear();
    EXPECT_EQ(S_OK, keep->put_Priority(pr3));
    EXPECT_TRUE(events.events.empty());
    // Its subtask list makes no topics: they would be in the map but not in the tree.
    CComPtr<ITaskList> subtasks;
    ASSERT_EQ(S_OK, keep->get_Subtasks(&subtasks));
    CComPtr<ITask> orphan;
    EXPECT_EQ(E_FAIL, subtasks->Add(-1, nullptr, &orphan));
    EXPECT_EQ(1, Count());
}

TEST_F(ModelTest, DeleteOfATopicNotInTheListStillWarnsTheView)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(a->InternalGetID(), u"B");
    events.events.clear();
    EXPECT_EQ(E_INVALIDARG, tree->GetRootList()->InternalDeleteTask(b));
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskDelete", b->InternalGetID()}}), events.events);
    EXPECT_EQ(2, Count());
}

TEST_F(ModelTest, ASinkThatDeletesTheParentOfATopicBeingDeleted)
{
    CTask* p = Add(0, u"P");
    CTask* c = Add(p->InternalGetID(), u"C");
    Add(c->InternalGetID(), u"D");
    Add(0, u"Q");
    const LONG pID = p->InternalGetID(), cID = c->InternalGetID();
    // Told that C goes, the view deletes C's parent: the list C is being deleted from is freed.
    events.onEvent = [&](const TaskEvent& e, CTask*) {
        if (e.member == "OnTaskDelete" && e.taskID == cID) tree->DeleteTask(pID);
    };
    events.events.clear();

    EXPECT_EQ(E_INVALIDARG, tree->DeleteTask(cID));  // C was no longer in the list it was asked from

    EXPECT_EQ((std::vector<std::u16string>{u"Q"}), RootNames());
    EXPECT_EQ(1, Count());
    EXPECT_EQ(nullptr, tree->FindTask(cID));
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskDelete", cID},
                                      {"OnTaskDelete", pID},
                                      {"OnTasksRefresh"},
                                      {"OnRedraw"},
                                      {"OnRedraw"}}),
              events.events);
}

TEST_F(ModelTest, DeleteAllAndResetEmptyTheTreeButNotTheUndoList)
{
    CTask* a = Add(0, u"A");
    Add(a->InternalGetID(), u"B");
    a->SaveChanges(ChangeTopic);
    events.events.clear();

    EXPECT_EQ(S_OK, tree->Reset());

    EXPECT_EQ(0, Count());
    EXPECT_TRUE(RootNames().empty());
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskDeletAll"}, {"OnRedraw"}}), events.events);
    EXPECT_EQ(1u, tree->UndoCount());
}

namespace {

struct MoveCase {
    const char* topic;
    LONG index;
    HRESULT result;
    std::vector<std::u16string> order;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.topic << " to " << c.index;
}

class MoveWithinListTest : public ModelTest, public ::testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(MoveWithinListTest, KeepsTheOtherTopicsInOrder)
{
    const MoveCase& c = GetParam();
    std::map<std::u16string, CTask*> byName;
    for (const char16_t* name : {u"A", u"B", u"C"})
        byName[name] = Add(0, name);
    CTask* moved = byName[std::u16string(c.topic, c.topic + 1)];
    events.events.clear();

    EXPECT_EQ(c.result, tree->MoveTask(moved->InternalGetID(), 0, c.index));

    EXPECT_EQ(c.order, RootNames());
    const size_t reports = c.result == S_OK ? 1 : 0;
    EXPECT_EQ(reports, events.Of("OnTaskMove").size());
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveWithinListTest,
                         ::testing::Values(MoveCase{"A", 2, S_OK, {u"B", u"C", u"A"}},
                                           MoveCase{"C", 0, S_OK, {u"C", u"A", u"B"}},
                                           MoveCase{"A", -1, S_OK, {u"B", u"C", u"A"}},
                                           MoveCase{"A", 3, S_OK, {u"B", u"C", u"A"}},
                                           MoveCase{"A", 0, S_FALSE, {u"A", u"B", u"C"}},
                                           MoveCase{"B", 4, E_INVALIDARG, {u"A", u"B", u"C"}}),
                         [](const auto& info) {
                             const LONG index = info.param.index;
                             return std::string(info.param.topic) + "_to_" +
                                    (index < 0 ? "minus" + std::to_string(-index) : std::to_string(index));
                         });

TEST_F(ModelTest, PutIndexRotatesWithinTheList)
{
    Add(0, u"A");
    CTask* b = Add(0, u"B");
    Add(0, u"C");
    EXPECT_EQ(S_OK, b->put_Index(2));
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"C", u"B"}), RootNames());
    EXPECT_EQ(E_INVALIDARG, b->put_Index(3));
    EXPECT_EQ(S_FALSE, b->put_Index(2));
    LONG index = -1;
    EXPECT_EQ(S_OK, b->get_Index(&index));
    EXPECT_EQ(2, index);
}

TEST_F(ModelTest, MoveToAnotherParentTakesTheSubtreeAlong)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    CTask* child = Add(a->InternalGetID(), u"A1");
    Add(child->InternalGetID(), u"A1a");
    const LONG childID = child->InternalGetID();

    EXPECT_EQ(S_OK, tree->MoveTask(childID, b->InternalGetID(), 0));

    EXPECT_TRUE(ChildNames(a).empty());
    EXPECT_EQ((std::vector<std::u16string>{u"A1"}), ChildNames(b));
    EXPECT_EQ(b, child->InternalGetParentTask());
    EXPECT_EQ((std::vector<std::u16string>{u"A1a"}), ChildNames(child));
    EXPECT_EQ(childID, child->InternalGetID());
    EXPECT_EQ(4, Count());
    // And back to the root level, last.
    EXPECT_EQ(S_OK, tree->MoveTask(childID, 0, -1));
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"B", u"A1"}), RootNames());
    EXPECT_EQ(nullptr, child->InternalGetParentTask());
}

TEST_F(ModelTest, MoveIntoItsOwnSubtreeIsRefused)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(a->InternalGetID(), u"B");
    CTask* c = Add(b->InternalGetID(), u"C");
    events.events.clear();
    EXPECT_EQ(E_INVALIDARG, tree->MoveTask(a->InternalGetID(), c->InternalGetID(), 0));
    EXPECT_EQ(E_INVALIDARG, tree->MoveTask(a->InternalGetID(), a->InternalGetID(), 0));
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(a, b->InternalGetParentTask());
    EXPECT_EQ((std::vector<std::u16string>{u"A"}), RootNames());
}

TEST_F(ModelTest, TopicsKnowTheirPlace)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(a->InternalGetID(), u"B");

    CComPtr<ITask> parent;
    EXPECT_EQ(S_FALSE, a->get_ParentTask(&parent));
    EXPECT_EQ(nullptr, parent.p);
    CComPtr<ITaskList> list;
    ASSERT_EQ(S_OK, a->get_ParentTasks(&list));
    EXPECT_EQ(static_cast<ITaskList*>(tree->GetRootList()), list.p);
    list.Release();
    ASSERT_EQ(S_OK, b->get_ParentTasks(&list));
    EXPECT_EQ(static_cast<ITaskList*>(a->InternalGetSubtasks()), list.p);
    VARIANT_BOOL has = VARIANT_FALSE;
    a->get_HasSubtasks(&has);
    EXPECT_EQ(VARIANT_TRUE, has);
    CComPtr<ITaskTree> owner;
    ASSERT_EQ(S_OK, b->get_TaskTree(&owner));
    EXPECT_EQ(static_cast<ITaskTree*>(tree), owner.p);
    CComPtr<ITask> item;
    EXPECT_EQ(E_INVALIDARG, list->get_Tasks(1, &item));
    EXPECT_EQ(E_INVALIDARG, list->get_Tasks(-1, &item));
}

TEST_F(ModelTest, SelectedItemComesFromTheView)
{
    CComPtr<ITask> selected;
    tree->SetEventSink(nullptr);
    EXPECT_EQ(S_FALSE, tree->get_SelectedItem(&selected));
    tree->SetEventSink(&events);
    EXPECT_EQ(S_FALSE, tree->get_SelectedItem(&selected));
    CTask* a = Add(0, u"A");
    events.current = a;
    ASSERT_EQ(S_OK, tree->get_SelectedItem(&selected));
    EXPECT_EQ(static_cast<ITask*>(a), selected.p);
}

TEST_F(ModelTest, AChangeReachesTheSinkOnlyFromTopicsInTheTree)
{
    CTask* a = Add(0, u"A");
    tree->SetEventSink(nullptr);
    EXPECT_EQ(S_OK, a->put_Priority(pr1));  // no view yet: skipped, still a success
    tree->SetEventSink(&events);
    events.events.clear();
    a->put_Priority(pr2);
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskChange", a->InternalGetID(), TaskChangePriority}}), events.events);
}

TEST_F(ModelTest, TopicsAreReachedThroughAutomation)
{
    CTask* a = Add(0, u"Automation");
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(S_OK, a->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
    CComBSTR member(u"Name");
    LPOLESTR names[] = {member.m_str};
    DISPID id = 0;
    ASSERT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    bn::com::CComVariant result;
    ASSERT_EQ(S_OK, dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
    ASSERT_EQ(VT_BSTR, result.vt);
    EXPECT_EQ(u"Automation", bn::com::bstrView(result.bstrVal));
}

TEST(TaskOutsideATree, AnswersWithoutATree)
{
    CComPtr<CTask> task;
    ASSERT_EQ(S_OK, bn::com::createObject(&task));
    EXPECT_EQ(-1, IdOf(task));
    LONG index = 0;
    EXPECT_EQ(E_FAIL, task->get_Index(&index));
    EXPECT_EQ(E_FAIL, task->put_Index(0));
    CComPtr<ITaskList> list;
    EXPECT_EQ(E_FAIL, task->get_Subtasks(&list));
    EXPECT_EQ(E_FAIL, task->get_ParentTasks(&list));
    CComPtr<ITaskTree> owner;
    EXPECT_EQ(E_FAIL, task->get_TaskTree(&owner));
    EXPECT_EQ(S_OK, task->SaveChanges(DeleteTopic));
    EXPECT_EQ(S_OK, task->put_Name(CComBSTR(u"Loose")));
    EXPECT_EQ(u"Loose", NameOf(task));
}

TEST(TaskTreeLifetime, TopicsHeldLongerThanTheTreeStaySafe)
{
    CComPtr<CTaskTree> tree;
    ASSERT_EQ(S_OK, bn::com::createObject(&tree));
    CComPtr<ITask> parent, child;
    ASSERT_EQ(S_OK, tree->AddTask(0, -1, CComBSTR(u"P"), &parent));
    ASSERT_EQ(S_OK, tree->AddTask(IdOf(parent), -1, CComBSTR(u"C"), &child));
    CComPtr<ITaskNote> note;
    ASSERT_EQ(S_OK, child->get_Note(&note));
    tree.Release();
    parent.Release();

    CComPtr<ITaskTree> owner;
    EXPECT_EQ(E_FAIL, child->get_TaskTree(&owner));
    CComPtr<ITask> up;
    EXPECT_EQ(S_FALSE, child->get_ParentTask(&up));
    child.Release();
    EXPECT_EQ(S_OK, note->put_Notes(CComBSTR(u"the note outlives its topic")));
}
