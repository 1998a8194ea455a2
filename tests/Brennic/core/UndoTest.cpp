// The undo list: each of the four kinds of step undone, last in first out, the 21-step limit, what
// empties the list, and deleted topics that come back whole and without ghosts.
#include "Brennic/core/CAttachment.h"
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/core/CTaskAttributes.h"
#include "Brennic/core/CTaskNote.h"
#include "ModelFixture.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;

namespace {

class UndoTest : public ModelTest {
protected:
    // What the commands do: record the step first, then change the model.
    void Rename(CTask* task, const char16_t* name)
    {
        task->SaveChanges(ChangeTopic);
        task->put_Name(CComBSTR(name));
    }
};

std::u16string AttributeOf(CTask* task, const char16_t* name)
{
    CComBSTR value;
    task->InternalGetAttributes()->GetAttribute(CComBSTR(name), &value);
    return std::u16string(value.view());
}

} // namespace

TEST_F(UndoTest, StepsAreUndoneInReverseOrder)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    // Add: the command makes the new topic current, then records.
    CTask* c = Add(a->InternalGetID(), u"C");
    events.current = c;
    c->SaveChanges(AddTopic);
    // Change.
    Rename(b, u"B2");
    // Move B below A.
    b->SaveChanges(MoveTopic);
    tree->MoveTask(b->InternalGetID(), a->InternalGetID(), 0);
    // Delete C.
    c->SaveChanges(DeleteTopic);
    tree->DeleteTask(c->InternalGetID());
    events.current = nullptr;
    ASSERT_EQ(4u, tree->UndoCount());
    ASSERT_EQ((std::vector<std::u16string>{u"B2"}), ChildNames(a));

    tree->Undo();  // the delete: C comes back, as a copy with a new id
    EXPECT_EQ((std::vector<std::u16string>{u"B2", u"C"}), ChildNames(a));
    tree->Undo();  // the move: B back at the root, at its old index
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"B2"}), RootNames());
    tree->Undo();  // the change
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"B"}), RootNames());
    tree->Undo();  // the add: the restored copy of C goes again
    EXPECT_TRUE(ChildNames(a).empty());
    EXPECT_EQ(2, Count());
    EXPECT_EQ(0u, tree->UndoCount());
    tree->Undo();  // nothing left
    EXPECT_EQ(2, Count());
}

TEST_F(UndoTest, TheListKeepsTheNewest21Steps)
{
    CTask* a = Add(0, u"0");
    for (int i = 1; i <= 25; ++i) {
        const std::u16string name = u"n" + std::u16string(1, char16_t(u'a' + i));
        Rename(a, name.c_str());
    }
    EXPECT_EQ(21u, tree->UndoCount());
    for (int i = 0; i < 21; ++i)
        tree->Undo();
    // The oldest four steps were dropped, so the caption stops at the fifth.
    EXPECT_EQ(u"ne", NameOf(a));
    tree->Undo();
    EXPECT_EQ(u"ne", NameOf(a));
}

TEST_F(UndoTest, ClearEmptiesTheListButResetDoesNot)
{
    CTask* a = Add(0, u"A");
    a->SaveChanges(ChangeTopic);
    a->SaveChanges(MoveTopic);
    tree->Reset();
    EXPECT_EQ(2u, tree->UndoCount());
    tree->ClearUndo();
    EXPECT_EQ(0u, tree->UndoCount());
}

namespace {

// Makes every new topic fail to construct, as when memory runs out.
class FailingDrawings final : public INoteDrawingFactory {
public:
    std::unique_ptr<INoteDrawing> CreateDrawing() override { return nullptr; }
};

} // namespace

TEST_F(UndoTest, AFailureWhileRecordingEmptiesTheList)
{
    CTask* a = Add(0, u"A");
    Rename(a, u"A2");
    Rename(a, u"A3");
    ASSERT_EQ(2u, tree->UndoCount());
    {
        FailingDrawings failing;
        ScopedModelHook<INoteDrawingFactory> hook(&failing);
        a->SaveChanges(ChangeTopic);
    }
    EXPECT_EQ(0u, tree->UndoCount());
    EXPECT_EQ(u"A3", NameOf(a));
}

TEST_F(UndoTest, RecordingADeleteAddsNoGhosts)
{
    CTask* a = Add(0, u"A");
    Add(a->InternalGetID(), u"A1");
    Add(a->InternalGetID(), u"A2");
    events.events.clear();

    a->SaveChanges(DeleteTopic);

    EXPECT_EQ(3, Count());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(UndoTest, UndoOfADeleteBringsTheTopicsBackWhole)
{
    CTask* a = Add(0, u"A");
    Add(0, u"X");
    CTask* a1 = Add(a->InternalGetID(), u"A1");
    Add(a->InternalGetID(), u"A2");
    a->InternalGetAttributes()->SetAttribute(CComBSTR(u"Alarm"), CComBSTR(u"09:00"));
    a1->InternalGetAttributes()->SetAttribute(CComBSTR(u"k"), CComBSTR(u"v"));
    CComPtr<IAttachment> attachment;
    a->InternalGetAttachments()->Add(&attachment);
    BYTE bytes[] = {1, 2, 3};
    attachment->AttachMemBuffer(bytes, 3);
    attachment->put_FileName(CComBSTR(u"c:\\docs\\plan.txt"));
    a->InternalGetMMAttachments()->Add(CComBSTR(u"host.doc"), 10, 2.0);
    a->InternalGetNote()->put_NotesRtfColor(0x00FF00);
    a->put_IsExpanded(VARIANT_FALSE);

    a->SaveChanges(DeleteTopic);
    tree->DeleteTask(a->InternalGetID());
    ASSERT_EQ(1, Count());
    events.events.clear();
    tree->Undo();

    ASSERT_EQ(4, Count());
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"X"}), RootNames());
    CTask* back = tree->GetRootList()->At(0);
    EXPECT_NE(static_cast<CTask*>(a), back);
    EXPECT_EQ((std::vector<std::u16string>{u"A1", u"A2"}), ChildNames(back));
    CTask* back1 = back->InternalGetSubtasks()->At(0);
    EXPECT_EQ(back, back1->InternalGetParentTask());
    EXPECT_EQ(u"09:00", AttributeOf(back, u"Alarm"));
    EXPECT_EQ(u"v", AttributeOf(back1, u"k"));
    ASSERT_EQ(1, back->InternalGetAttachments()->Size());
    CComPtr<IAttachment> restored;
    back->InternalGetAttachments()->Item(0, &restored);
    BYTE* data = nullptr;
    UINT size = 0;
    ASSERT_EQ(S_OK, restored->GetMemBuffer(&data, &size));
    EXPECT_EQ(3u, size);
    EXPECT_EQ(3, data[2]);
    GlobalFree(data);
    CComBSTR name;
    restored->get_FileName(&name);
    EXPECT_EQ(u"plan.txt", name.view());
    LONG hostCount = 0, rtf = 0;
    back->InternalGetMMAttachments()->Count(&hostCount);
    EXPECT_EQ(1, hostCount);
    back->InternalGetNote()->get_NotesRtfColor(&rtf);
    EXPECT_EQ(0x00FF00, rtf);
    EXPECT_TRUE(back->IsCollapsed());
    // The returning topics are registered under new ids and reported, parents first.
    for (CTask* t : {back, back1})
        EXPECT_EQ(t, tree->FindTask(t->InternalGetID()));
    const std::vector<TaskEvent> news = events.Of("OnFireTaskNew");
    ASSERT_EQ(3u, news.size());
    EXPECT_EQ(back->InternalGetID(), news[0].taskID);
    EXPECT_EQ(back1->InternalGetID(), news[1].taskID);
    EXPECT_TRUE(events.Of("OnTaskAdd").empty());
    EXPECT_EQ((std::vector<TaskEvent>{{"OnShowTask", back->InternalGetID()}}), events.Of("OnShowTask"));
}

TEST_F(UndoTest, OlderStepsFollowTheCopyOfADeletedParent)
{
    CTask* p = Add(0, u"P");
    CTask* c = Add(p->InternalGetID(), u"C");
    Rename(c, u"C2");                 // step 1: about the child
    c->SaveChanges(DeleteTopic);      // step 2: the child is deleted
    tree->DeleteTask(c->InternalGetID());
    p->SaveChanges(DeleteTopic);      // step 3: then its parent
    tree->DeleteTask(p->InternalGetID());
    ASSERT_EQ(0, Count());

    tree->Undo();  // P comes back
    tree->Undo();  // C comes back under the copy of P
    tree->Undo();  // and its caption is restored on that copy
    ASSERT_EQ((std::vector<std::u16string>{u"P"}), RootNames());
    EXPECT_EQ((std::vector<std::u16string>{u"C"}), ChildNames(tree->GetRootList()->At(0)));
    EXPECT_EQ(2, Count());
}

TEST_F(UndoTest, UndoOfAChangeRestoresFieldsButNotAttributes)
{
    CTask* a = Add(0, u"A");
    a->put_StartDate(100);
    a->SaveChanges(ChangeTopic);
    a->put_Name(CComBSTR(u"A2"));
    a->put_StartDate(200);
    a->SetFont(CComBSTR(u"Arial"), 12, 0x00FFFF, 0x0000FF, VARIANT_TRUE, 0, 0);
    a->InternalGetNote()->put_Notes(CComBSTR(u"notes"));
    a->InternalGetAttributes()->SetAttribute(CComBSTR(u"k"), CComBSTR(u"v"));
    events.events.clear();

    tree->Undo();

    EXPECT_EQ(u"A", NameOf(a));
    DATE start = 0;
    a->get_StartDate(&start);
    EXPECT_EQ(100, start);
    // It had no font, so the font goes again.
    EXPECT_EQ(S_FALSE, a->GetFont(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0xFFFFFFu, a->InternalGetBackColor());
    EXPECT_EQ(0u, a->InternalGetForeColor());
    CComBSTR notes;
    a->InternalGetNote()->get_Notes(&notes);
    EXPECT_TRUE(!notes);
    EXPECT_EQ(u"v", AttributeOf(a, u"k"));
    EXPECT_EQ((std::vector<TaskEvent>{{"OnFireTaskUpdate", a->InternalGetID()}}), events.Of("OnFireTaskUpdate"));
    EXPECT_TRUE(events.Of("OnTaskChange").empty());  // fields are copied, not set
}

TEST_F(UndoTest, UndoOfAMoveRestoresTheIndexAndTheLevelStyles)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    CTask* c = Add(0, u"C");
    CTask* b1 = Add(b->InternalGetID(), u"B1");
    events.current = a;
    b->SaveChanges(MoveTopic);
    tree->MoveTask(b->InternalGetID(), c->InternalGetID(), -1);
    events.events.clear();

    tree->Undo();

    EXPECT_EQ((std::vector<std::u16string>{u"A", u"B", u"C"}), RootNames());
    EXPECT_EQ(nullptr, b->InternalGetParentTask());
    EXPECT_EQ((std::vector<TaskEvent>{{"OnTaskMove", b->InternalGetID()},
                                      {"OnFireTaskMove", b->InternalGetID()},
                                      {"OnApplyLevelStyle", b->InternalGetID()},
                                      {"OnApplyLevelStyle", b1->InternalGetID()},
                                      {"OnShowTask", a->InternalGetID()}}),
              events.events);
}

TEST_F(UndoTest, UndoOfAnAddReportsTheDeleteAndShowsTheParent)
{
    CTask* p = Add(0, u"P");
    CTask* n = Add(p->InternalGetID(), u"New");
    const LONG nID = n->InternalGetID();
    events.current = n;
    n->SaveChanges(AddTopic);
    events.events.clear();

    tree->Undo();

    EXPECT_EQ(1, Count());
    EXPECT_EQ((std::vector<TaskEvent>{{"OnFireTaskDelete", nID},
                                      {"OnTaskDelete", nID},
                                      {"OnTasksRefresh"},
                                      {"OnRedraw"},
                                      {"OnShowTask", p->InternalGetID()}}),
              events.events);
}

TEST_F(UndoTest, AStepWhoseTopicLeftTheTreeDoesNothing)
{
    CTask* a = Add(0, u"A");
    const LONG aID = a->InternalGetID();
    events.current = a;
    a->SaveChanges(AddTopic);
    // Deleted without a step of its own, and its id taken by a new topic.
    tree->DeleteTask(aID);
    CComPtr<ITask> other;
    ASSERT_EQ(S_OK, tree->AddTaskWithID(0, aID, -1, CComBSTR(u"Other"), &other));
    events.current = nullptr;
    events.events.clear();

    tree->Undo();

    EXPECT_EQ((std::vector<std::u16string>{u"Other"}), RootNames());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(UndoTest, ADeleteWhoseParentIsGoneStaysUndone)
{
    CTask* p = Add(0, u"P");
    CTask* c = Add(p->InternalGetID(), u"C");
    c->SaveChanges(DeleteTopic);
    tree->DeleteTask(c->InternalGetID());
    tree->DeleteTask(p->InternalGetID());  // no step: the parent is gone for good
    events.events.clear();

    tree->Undo();

    EXPECT_EQ(0, Count());
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(0u, tree->UndoCount());
}

TEST_F(UndoTest, AChangeOfADeletedTopicIsUndoneOnItsCopy)
{
    CTask* a = Add(0, u"A");
    Rename(a, u"A2");
    a->SaveChanges(DeleteTopic);
    tree->DeleteTask(a->InternalGetID());

    tree->Undo();
    tree->Undo();

    EXPECT_EQ((std::vector<std::u16string>{u"A"}), RootNames());
}
