// The undo list: each of the four kinds of step undone, last in first out, the 21-step limit, what
// empties the list, and deleted topics that come back whole and without ghosts.
#include "Brennic/core/CAttachment.h"
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/core/CTaskAttributes.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/Base64.h"
#include "Brennic/core/ModelBool.h"
#include "ModelFixture.h"
#include "platform/com/Bstr.h"

#include <sstream>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;

namespace {

// Adds Rename, which follows the order the commands use, so every step these tests make holds the
// topic as it was just before the change.
class UndoTest : public ModelTest {
protected:
    // What the commands do: record the step first, then change the model.
    void Rename(CTask* task, const char16_t* name)
    {
        // The step copies the topic's fields at this moment; calling it after put_Name would save
        // the new caption, and undo would then leave the name as it is.
        task->SaveChanges(ChangeTopic);
        task->put_Name(CComBSTR(name));
    }
};

// Reads one named attribute into a BSTR and returns it as a UTF-16 string, so tests can compare it
// with a literal.
std::u16string AttributeOf(CTask* task, const char16_t* name)
{
    CComBSTR value;
    task->InternalGetAttributes()->GetAttribute(CComBSTR(name), &value);
    return std::u16string(value.view());
}

} // namespace

// Records one step of each kind (add, change, move, delete), each in the order its command uses,
// then undoes them one by one and checks the tree after each.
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
    // B moves from root index 1 to index 0 under A; the step recorded just before holds the root
    // position that undo puts back.
    tree->MoveTask(b->InternalGetID(), a->InternalGetID(), 0);
    // Delete C.
    c->SaveChanges(DeleteTopic);
    tree->DeleteTask(c->InternalGetID());
    events.current = nullptr;
    // One record per SaveChanges call: the add, the rename, the move and the delete.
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
    // Only A and B are left, since the copy of C that came back was removed again.
    EXPECT_EQ(2, Count());
    EXPECT_EQ(0u, tree->UndoCount());
    // Undo on an empty list changes nothing.
    tree->Undo();  // nothing left
    EXPECT_EQ(2, Count());
}

// Twenty-five renames make 25 steps, but the list holds only the newest 21.
TEST_F(UndoTest, TheListKeepsTheNewest21Steps)
{
    CTask* a = Add(0, u"0");
    for (int i = 1; i <= 25; ++i) {
        // 'a' + i gives the second letter, so i = 1 gives "nb" and i = 25 gives "nz". Step i saves
        // the name set by rename i - 1: step 1 saves "0", step 5 saves "ne".
        const std::u16string name = u"n" + std::u16string(1, char16_t(u'a' + i));
        Rename(a, name.c_str());
    }
    EXPECT_EQ(21u, tree->UndoCount());
    for (int i = 0; i < 21; ++i)
        tree->Undo();
    // The oldest four steps were dropped, so the caption stops at the fifth.
    EXPECT_EQ(u"ne", NameOf(a));
    // A twenty-second undo finds the list empty, so the name stays.
    tree->Undo();
    EXPECT_EQ(u"ne", NameOf(a));
}

// UndoStepCount counts steps and UndoCount counts records. A group of two renames is one step with
// two records, so 1 + 20 renames gives 21 steps and 22 records.
TEST_F(UndoTest, AGroupIsOneStepForUndoAndForTheLimit)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    // Both groups end with the lambda, which closes the step, so the next Rename outside it starts
    // a step of its own.
    const auto renameBoth = [&](const char16_t* nameA, const char16_t* nameB) {
        UndoGroup outer(tree);
        Rename(a, nameA);
        UndoGroup inner(tree);  // nested: still the same step
        Rename(b, nameB);
    };
    renameBoth(u"A1", u"B1");
    for (int i = 2; i <= 21; ++i)
        Rename(b, (u"B" + std::u16string(1, char16_t(u'a' + i))).c_str());
    EXPECT_EQ(21u, tree->UndoStepCount());
    EXPECT_EQ(22u, tree->UndoCount());

    // One more step drops the oldest step whole, the group with both its records.
    Rename(b, u"Bx");
    // Dropping the group removes both of its records: 22 - 2 + 1 = 21.
    EXPECT_EQ(21u, tree->UndoStepCount());
    EXPECT_EQ(21u, tree->UndoCount());
    for (int i = 0; i < 21; ++i)
        tree->Undo();
    // The oldest step left is the rename that saved "B1". A keeps "A1" because the group that
    // could restore "A" was dropped.
    EXPECT_EQ(u"B1", NameOf(b));
    EXPECT_EQ(u"A1", NameOf(a));

    renameBoth(u"A2", u"B2");
    // Both old captions come back from one Undo, because the whole group is one step.
    tree->Undo();  // both topics at once
    EXPECT_EQ(u"A1", NameOf(a));
    EXPECT_EQ(u"B1", NameOf(b));
}

// Two steps recorded with no change between them still count as two records. Reset keeps them and
// ClearUndo removes them.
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
    // Returns null, so any note that asks for a drawing while this factory is hooked gets none.
    std::unique_ptr<INoteDrawing> CreateDrawing() override { return nullptr; }
};

} // namespace

// Two steps are made, then a third one fails while it is being recorded. The whole list is
// emptied, not only the failed step, and the model keeps its current caption.
TEST_F(UndoTest, AFailureWhileRecordingEmptiesTheList)
{
    CTask* a = Add(0, u"A");
    Rename(a, u"A2");
    Rename(a, u"A3");
    ASSERT_EQ(2u, tree->UndoCount());
    // Gives the note a drawing now, while the normal factory is still in place, so the copy made
    // for the step must build one too.
    a->InternalGetNote()->Drawing(); // the copy for undo then needs a drawing too, which cannot be had
    {
        FailingDrawings failing;
        // The braces limit the hook to the one SaveChanges call that must fail.
        ScopedModelHook<INoteDrawingFactory> hook(&failing);
        a->SaveChanges(ChangeTopic);
    }
    EXPECT_EQ(0u, tree->UndoCount());
    EXPECT_EQ(u"A3", NameOf(a));
}

// Recording the delete of A copies its subtree. The copies must not join the tree or raise events,
// so the count stays at 3 and no events arrive.
TEST_F(UndoTest, RecordingADeleteAddsNoGhosts)
{
    CTask* a = Add(0, u"A");
    Add(a->InternalGetID(), u"A1");
    Add(a->InternalGetID(), u"A2");
    // Drops the events raised by the Add calls, so only those from SaveChanges could show up.
    events.events.clear();

    a->SaveChanges(DeleteTopic);

    EXPECT_EQ(3, Count());
    EXPECT_TRUE(events.events.empty());
}

// Gives A a child attribute, an attachment with bytes and a file name, a host attachment, a note
// colour and a collapsed state. It then checks that each comes back on the copy that the undo of
// its delete restores.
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
    // The delete took A with both of its children, leaving only X.
    ASSERT_EQ(1, Count());
    events.events.clear();
    tree->Undo();

    ASSERT_EQ(4, Count());
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"X"}), RootNames());
    // The copy goes back at A's old index 0, ahead of X.
    CTask* back = tree->GetRootList()->At(0);
    // The restored topic is a new object, not the deleted A.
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
    // The caller frees the buffer that GetMemBuffer hands out.
    GlobalFree(data);
    CComBSTR name;
    restored->get_FileName(&name);
    // The name reads back without the directory part of the path it was given.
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
    // Three restored topics (A, A1 and A2) each get one OnFireTaskNew. Parents come first, so the
    // copy of A comes before the copy of A1.
    ASSERT_EQ(3u, news.size());
    EXPECT_EQ(back->InternalGetID(), news[0].taskID);
    EXPECT_EQ(back1->InternalGetID(), news[1].taskID);
    EXPECT_TRUE(events.Of("OnTaskAdd").empty());
    EXPECT_EQ((std::vector<TaskEvent>{{"OnShowTask", back->InternalGetID()}}), events.Of("OnShowTask"));
}

// Three steps each point at a topic that a later delete removed. Undoing them in order must apply
// each one to the copy that the step before it restored.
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

    // P comes back without C, since C was deleted before P's step was recorded.
    tree->Undo();  // P comes back
    tree->Undo();  // C comes back under the copy of P
    tree->Undo();  // and its caption is restored on that copy
    ASSERT_EQ((std::vector<std::u16string>{u"P"}), RootNames());
    EXPECT_EQ((std::vector<std::u16string>{u"C"}), ChildNames(tree->GetRootList()->At(0)));
    EXPECT_EQ(2, Count());
}

// One ChangeTopic step is followed by changes to the name, the start date, the font, the notes and
// an attribute. Undo puts back all of them except the attribute.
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
    // With the font gone, the colours read back as white behind and zero in front.
    EXPECT_EQ(0xFFFFFFu, a->InternalGetBackColor());
    EXPECT_EQ(0u, a->InternalGetForeColor());
    CComBSTR notes;
    a->InternalGetNote()->get_Notes(&notes);
    EXPECT_TRUE(!notes);
    EXPECT_EQ(u"v", AttributeOf(a, u"k"));
    // Undo reports the topic updated once. The fields are copied back directly, not set through
    // the put_ methods, so no OnTaskChange arrives.
    EXPECT_EQ((std::vector<TaskEvent>{{"OnFireTaskUpdate", a->InternalGetID()}}), events.Of("OnFireTaskUpdate"));
    EXPECT_TRUE(events.Of("OnTaskChange").empty());  // fields are copied, not set
}

// B, with child B1, moves from root index 1 to the end of C's children. Undo must put it back at
// root index 1 and raise these events in order: the move for B, a level style for B and then for
// B1 because their depth changes, and a show for the topic that was current when the step was
// recorded.
TEST_F(UndoTest, UndoOfAMoveRestoresTheIndexAndTheLevelStyles)
{
    CTask* a = Add(0, u"A");
    CTask* b = Add(0, u"B");
    CTask* c = Add(0, u"C");
    CTask* b1 = Add(b->InternalGetID(), u"B1");
    // A, not the moved B, is current when the step is recorded, and the final OnShowTask names A.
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

// Undoing an add removes the topic, reports its delete, refreshes and redraws the view, then shows
// the parent rather than the topic that was current when the step was recorded.
TEST_F(UndoTest, UndoOfAnAddReportsTheDeleteAndShowsTheParent)
{
    CTask* p = Add(0, u"P");
    CTask* n = Add(p->InternalGetID(), u"New");
    // The id is saved now, because the topic is gone after the undo.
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

// The add step's topic is deleted without a step, and "Other" takes over its id. Undo must not
// treat "Other" as the added topic: the tree is left as it is and no event is raised.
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

// C's step has no parent to return to, so undo restores nothing and raises nothing. The step is
// still used up, which leaves the list empty.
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

// The rename step points at A, which is gone. The first Undo restores a copy, and the second puts
// the caption "A" on that copy.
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

// P's subtree is four topics. The sink deletes the copy of P as soon as it is reported, so the
// children that went with it must not be reported or shown.
TEST_F(UndoTest, ASinkThatDeletesARestoredTopicWhileItsSubtreeIsReported)
{
    CTask* p = Add(0, u"P");
    CTask* c1 = Add(p->InternalGetID(), u"C1");
    Add(c1->InternalGetID(), u"C1a");
    Add(p->InternalGetID(), u"C2");
    p->SaveChanges(DeleteTopic);
    tree->DeleteTask(p->InternalGetID());
    // Told that the copy of P is new, the view deletes it again: its children go with it.
    events.onEvent = [&](const TaskEvent& e, CTask*) {
        // Before the undo the root list is empty, so a count of 1 means the copy of P has just
        // come back. After the sink's delete the count is 0 again, so the handler acts only once.
        if (e.member == "OnFireTaskNew" && tree->GetRootList()->Count() == 1)
            tree->DeleteTask(tree->GetRootList()->At(0)->InternalGetID());
    };
    events.events.clear();

    tree->Undo();

    EXPECT_EQ(0, Count());
    EXPECT_EQ(1u, events.Of("OnFireTaskNew").size()) << "children that left the tree are not reported";
    EXPECT_TRUE(events.Of("OnShowTask").empty());
}

// While the undo of an add reports its delete, the sink deletes the topic itself and adds "Other"
// with the same id. The undo must then remove nothing more.
TEST_F(UndoTest, UndoOfAnAddDeletesNothingElseWhenTheSinkDeletedTheTopic)
{
    CTask* n = Add(0, u"New");
    const LONG id = n->InternalGetID();
    events.current = n;
    n->SaveChanges(AddTopic);
    events.current = nullptr;
    // Told that the topic goes, the view deletes it itself and a new topic takes its id.
    events.onEvent = [&](const TaskEvent& e, CTask*) {
        if (e.member != "OnFireTaskDelete") return;
        tree->DeleteTask(id);
        CComPtr<ITask> other;
        tree->AddTaskWithID(0, id, -1, CComBSTR(u"Other"), &other);
    };

    tree->Undo();

    EXPECT_EQ((std::vector<std::u16string>{u"Other"}), RootNames());
}

namespace {

// Gives every field that an undo step copies a value of its own for variant k (1 or 2); no field
// has the same value in both variants.
void FillEveryCopiedField(CTask* t, int k)
{
    // Appends the digit k, so each text field reads, for example, "pw1" in variant 1 and "pw2" in
    // variant 2.
    const auto text = [k](const char16_t* stem) { return CComBSTR(std::u16string(stem) + char16_t(u'0' + k)); };
    CTaskNote* note = t->InternalGetNote();
    t->SetHyperlink(text(u"http://host/"), text(u"link "), text(u"--arg "));
    t->put_Name(text(u"Caption "));
    note->put_Notes(text(u"{\\rtf1 notes "));
    t->put_TabletData(text(u"caption ink "));
    note->put_TabletDataNotes(text(u"note ink "));
    // The two lock flags swap between the variants, and the password differs by its last digit.
    t->SetLockInfo(k == 1 ? VARIANT_TRUE : VARIANT_FALSE, k == 2 ? VARIANT_TRUE : VARIANT_FALSE, text(u"pw"));
    t->put_Categories(text(u"cat "));
    t->put_Resources(text(u"res "));
    t->put_StartDate(40000 + k);
    t->put_EndDate(41000 + k);
    t->put_Duration(1.5 * k);
    t->put_DurationUnit(k == 1 ? duHour : duDay);
    t->put_PercentComplete(10 * k);
    // Gives priority 3 for k = 1 and 4 for k = 2.
    t->put_Priority(BNPriority(k + 2));
    t->put_PenWidth(4 + k);
    note->SetTabletInfoNotes(6 + k, LONG(0x040404 * k), 0);
    note->put_FillColor(LONG(0x030303 * k));
    // k goes into the last two bytes, so the Base64 text set as the drawing differs between the
    // variants.
    const BYTE drawing[] = {2, 0, 0, 0, BYTE(0xA0 + k), BYTE(k)};
    std::u16string base64;
    EncodeBase64(drawing, sizeof drawing, base64);
    note->SetVectorGraphicsData(CComBSTR(base64));
    // An ink caption in both variants (stored as given), so the font leaves the row height alone.
    t->put_IsTabletTask(k == 1 ? VARIANT_TRUE : VARIANT_BOOL(1));
    t->SetFont(text(u"Face "), 9 + k, 0, 0, ToVariantBool(k == 1), ToVariantBool(k == 2), ToVariantBool(k == 1));
    t->put_StrikeOut(ToVariantBool(k == 2));
    // Back and fore colours are 0x101010 and 0x202020 for k = 1, and double that for k = 2.
    t->InternalStoreColors(COLORREF(0x101010 * k), COLORREF(0x202020 * k));
    t->InternalSetAlpha(BYTE(100 + k));
    // Row height is 31 or 32.
    t->SetRowHeight(30 + k);
}

// One line per field that an undo step copies, read through the topic's own interfaces.
std::vector<std::string> DumpCopiedFields(CTask* t)
{
    std::vector<std::string> out;
    // Formats one "name=value" line with ostream, so a mismatch names the field that differs.
    const auto add = [&out](const char* name, const auto& value) {
        std::ostringstream line;
        line << name << "=" << value;
        out.push_back(line.str());
    };
    // Converts the BSTR to UTF-8 so it can go into a std::string line.
    const auto text = [](const CComBSTR& b) { return bn::com::utf16ToUtf8(b.view()); };
    CComBSTR link, linkName, linkArgs, name, notes, ink, noteInk, categories, resources, password, drawing, face;
    t->GetHyperlink(&link, &linkName, &linkArgs);
    add("hyperlink", text(link));
    add("hyperlinkName", text(linkName));
    add("hyperlinkArgs", text(linkArgs));
    t->get_Name(&name);
    add("name", text(name));
    CTaskNote* note = t->InternalGetNote();
    note->get_Notes(&notes);
    add("notes", text(notes));
    t->get_TabletData(&ink);
    add("tabletData", text(ink));
    note->get_TabletDataNotes(&noteInk);
    add("tabletDataNotes", text(noteInk));
    VARIANT_BOOL locked = 0, notesLocked = 0, tablet = 0, bold = 0, italic = 0, underline = 0, strike = 0;
    t->GetLockInfo(&locked, &notesLocked, &password);
    add("locked", locked);
    add("notesLocked", notesLocked);
    add("password", text(password));
    t->get_Categories(&categories);
    add("categories", text(categories));
    t->get_Resources(&resources);
    add("resources", text(resources));
    DATE start = 0, end = 0;
    double duration = 0;
    BNDurationUnit unit = duDay;
    LONG percent = 0, penWidth = 0, notePen = 0, notePenColour = 0, fill = 0, height = 0, back = 0, fore = 0;
    BNPriority priority = prNone;
    t->get_StartDate(&start);
    add("startDate", start);
    t->get_EndDate(&end);
    add("endDate", end);
    t->get_Duration(&duration);
    add("duration", duration);
    t->get_DurationUnit(&unit);
    add("durationUnit", unit);
    t->get_PercentComplete(&percent);
    add("percentComplete", percent);
    t->get_Priority(&priority);
    add("priority", priority);
    t->get_PenWidth(&penWidth);
    add("penWidth", penWidth);
    // Only pen width and colour are read; the third output is passed as null.
    note->GetTabletInfoNotes(&notePen, &notePenColour, nullptr);
    add("notePenWidth", notePen);
    add("notePenColour", notePenColour);
    note->get_FillColor(&fill);
    add("noteFillColour", fill);
    note->GetVectorGraphicsData(&drawing);
    add("drawing", text(drawing));
    t->get_IsTabletTask(&tablet);
    add("isTabletTask", tablet);
    t->GetFont(&face, &height, &back, &fore, &bold, &italic, &underline);
    t->get_StrikeOut(&strike);
    // One line holds the face, the size and the four style flags, so a change in any of them
    // changes the line.
    add("font", text(face) + " " + std::to_string(height) + " " + std::to_string(bold) + std::to_string(italic) +
                    std::to_string(underline) + std::to_string(strike));
    add("backColour", t->InternalGetBackColor());
    add("foreColour", t->InternalGetForeColor());
    // A BYTE would stream as a character, so it is printed as an int.
    add("alpha", int(t->InternalGetAlpha()));
    add("rowHeight", t->GetRowHeight());
    return out;
}

} // namespace

// Checks that the dump tells the two variants apart in every line. If some field read the same in
// both, the two restore tests below could not show whether undo copied it.
TEST_F(UndoTest, TheDumpSeesEveryCopiedField)
{
    CTask* one = Add(0, u"1");
    CTask* two = Add(0, u"2");
    FillEveryCopiedField(one, 1);
    FillEveryCopiedField(two, 2);
    const std::vector<std::string> a = DumpCopiedFields(one), b = DumpCopiedFields(two);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NE(a[i], b[i]) << "the two variants must differ in every field";
}

// The step saves variant 1, and the fields are then overwritten with variant 2. Undo must bring
// back every line of the variant-1 dump.
TEST_F(UndoTest, UndoOfAChangeRestoresEveryCopiedField)
{
    CTask* t = Add(0, u"T");
    FillEveryCopiedField(t, 1);
    const std::vector<std::string> before = DumpCopiedFields(t);
    t->SaveChanges(ChangeTopic);
    FillEveryCopiedField(t, 2);

    tree->Undo();

    EXPECT_EQ(before, DumpCopiedFields(t));
}

// Parent and child hold different variants when the parent's delete is recorded, so each restored
// copy must match its own dump.
TEST_F(UndoTest, UndoOfADeleteRestoresEveryCopiedFieldOfTheSubtree)
{
    CTask* p = Add(0, u"P");
    CTask* c = Add(p->InternalGetID(), u"C");
    FillEveryCopiedField(p, 1);
    FillEveryCopiedField(c, 2);
    const std::vector<std::string> parent = DumpCopiedFields(p), child = DumpCopiedFields(c);
    p->SaveChanges(DeleteTopic);
    tree->DeleteTask(p->InternalGetID());

    tree->Undo();

    ASSERT_EQ(1, tree->GetRootList()->Count());
    CTask* back = tree->GetRootList()->At(0);
    EXPECT_EQ(parent, DumpCopiedFields(back));
    ASSERT_EQ(1, back->InternalGetSubtasks()->Count());
    EXPECT_EQ(child, DumpCopiedFields(back->InternalGetSubtasks()->At(0)));
}
