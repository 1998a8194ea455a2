// How deep topics nest: the model stops at MaxTaskDepth whichever way a subtree would go deeper
// (adding, moving, undoing a delete), and a map that deep is copied, brought back and released whole.
#include "ModelFixture.h"
#include "common/MaxTaskDepth.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;

namespace {

class TaskDepthTest : public ModelTest {
protected:
    // Adds `levels` topics below the topic `parentID`, each below the one before; the last.
    CTask* Chain(LONG parentID, int levels)
    {
        CTask* last = nullptr;
        for (int i = 0; i < levels; ++i) {
            last = Add(parentID, u"level");
            parentID = last->InternalGetID();
        }
        return last;
    }
};

} // namespace

TEST_F(TaskDepthTest, AddingStopsAtTheDeepestLevel)
{
    // As a hostile caller would try: ever deeper below the newest topic.
    LONG parentID = CTaskTree::RootParentID;
    CTask* deepest = nullptr;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        CComPtr<ITask> task;
        const HRESULT hr = tree->AddTask(parentID, -1, CComBSTR(u"level"), &task);
        if (FAILED(hr)) {
            EXPECT_EQ(E_FAIL, hr);
            EXPECT_EQ(nullptr, task.p);
            break;
        }
        deepest = static_cast<CTask*>(static_cast<ITask*>(task));
        parentID = deepest->InternalGetID();
    }
    ASSERT_NE(nullptr, deepest);
    EXPECT_EQ(MaxTaskDepth, deepest->InternalGetDepth());
    EXPECT_EQ(MaxTaskDepth, Count());

    // Every way of adding below the deepest topic is refused alike, without a word to the view.
    events.events.clear();
    CComPtr<ITask> task;
    EXPECT_EQ(E_FAIL, tree->AddTaskWithID(parentID, 40000, -1, CComBSTR(u"x"), &task));
    EXPECT_EQ(E_FAIL, tree->SilentAddTaskWithID(parentID, 40001, -1, CComBSTR(u"x"), &task));
    EXPECT_EQ(E_FAIL, deepest->InternalGetSubtasks()->Add(-1, CComBSTR(u"x"), &task));
    EXPECT_EQ(MaxTaskDepth, Count());
    EXPECT_FALSE(deepest->InternalHasSubtasks());
    EXPECT_TRUE(events.events.empty());
    // Beside it there is room.
    EXPECT_EQ(S_OK, deepest->InternalGetParentList()->Add(-1, CComBSTR(u"sibling"), &task));
}

TEST_F(TaskDepthTest, AMapAtTheDeepestLevelIsDeletedUndoneAndReleasedWhole)
{
    Chain(CTaskTree::RootParentID, MaxTaskDepth);
    CTask* top = tree->GetRootList()->At(0);
    top->SaveChanges(DeleteTopic);  // copies the whole chain for the undo list
    EXPECT_EQ(S_OK, tree->DeleteTask(top->InternalGetID()));
    EXPECT_EQ(0, Count());

    tree->Undo();
    ASSERT_EQ(MaxTaskDepth, Count());
    CTask* copy = tree->GetRootList()->At(0);
    EXPECT_EQ(MaxTaskDepth, copy->InternalGetSubtreeHeight());

    // A second copy stays in the undo list: it is released, level by level, with the tree.
    copy->SaveChanges(DeleteTopic);
    EXPECT_EQ(S_OK, tree->DeleteAllTasks());
    EXPECT_EQ(0, Count());
    EXPECT_EQ(1u, tree->UndoCount());
}

TEST_F(TaskDepthTest, MovingStopsWhereTheSubtreeWouldGoTooDeep)
{
    CTask* deepest = Chain(CTaskTree::RootParentID, MaxTaskDepth - 1);
    CTask* parentOfDeepest = deepest->InternalGetParentTask();
    CTask* r = Add(CTaskTree::RootParentID, u"R");
    CTask* child = Add(r->InternalGetID(), u"R1");
    events.events.clear();

    // R with its child would end one level too deep.
    EXPECT_EQ(E_INVALIDARG, tree->MoveTask(r->InternalGetID(), deepest->InternalGetID(), 0));
    EXPECT_EQ(nullptr, r->InternalGetParentTask());
    EXPECT_EQ(r, child->InternalGetParentTask());
    EXPECT_TRUE(events.events.empty());

    // One level higher it fits, and so does the child alone at the deepest level.
    EXPECT_EQ(S_OK, tree->MoveTask(r->InternalGetID(), parentOfDeepest->InternalGetID(), -1));
    EXPECT_EQ(MaxTaskDepth, child->InternalGetDepth());
    EXPECT_EQ(S_OK, tree->MoveTask(child->InternalGetID(), deepest->InternalGetID(), -1));
    EXPECT_EQ(MaxTaskDepth, child->InternalGetDepth());
}

TEST_F(TaskDepthTest, UndoOfADeleteThatWouldLandTooDeepIsDropped)
{
    CTask* p = Add(CTaskTree::RootParentID, u"P");
    CTask* c = Add(p->InternalGetID(), u"C");
    Add(c->InternalGetID(), u"C1");
    c->SaveChanges(DeleteTopic);
    tree->DeleteTask(c->InternalGetID());
    // Since then P went so deep that C and its child no longer fit below it.
    CTask* deepest = Chain(CTaskTree::RootParentID, MaxTaskDepth - 2);
    ASSERT_EQ(S_OK, tree->MoveTask(p->InternalGetID(), deepest->InternalGetID(), -1));
    const LONG before = Count();
    events.events.clear();

    tree->Undo();

    EXPECT_EQ(before, Count());
    EXPECT_FALSE(p->InternalHasSubtasks());
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(0u, tree->UndoCount());
}
