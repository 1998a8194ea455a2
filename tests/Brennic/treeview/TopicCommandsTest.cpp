// The Edit and structure commands of the view on a tree over fakes: where new topics go, what
// delete, cut and the moves do with locks and single-root mode, their undo steps, and the enabling.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "TopicCommandsFixture.h"

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;

class FakeEditTargets final : public ITopicEditTargets
{
  public:
    bool IsCaptionEditVisible() override { return captionVisible; }
    void CaptionEdit(Action action) override { calls.push_back("caption " + std::to_string(int(action))); }
    bool NotesEditorHasFocus() override { return notesFocus; }
    void NotesEditor(Action action) override { calls.push_back("notes " + std::to_string(int(action))); }

    bool captionVisible = false, notesFocus = false;
    std::vector<std::string> calls;
};

class TopicCommandsTest : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        TopicCommandsFixture::SetUp();
        for (size_t i = 0; i < CParams::LevelCount; ++i)
            params.FontLevels[i].TopicName = u"Level " + std::u16string(1, char16_t(u'1' + i));
        commands->SetEditTargets(&targets);
    }

    // The map as "name(child,child)" lists.
    std::string Shape(CTaskList* list)
    {
        std::string out;
        for (LONG i = 0; i < list->Count(); ++i) {
            if (i) out += ',';
            CTask* task = list->At(i);
            out += CComBSTR(Name(task)).toUtf8();
            if (task->InternalGetSubtasks()->Count()) out += "(" + Shape(task->InternalGetSubtasks()) + ")";
        }
        return out;
    }
    std::string Shape() { return Shape(Model()->GetRootList()); }

    bool Enabled(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(commands->onUpdate(id, state)) << id;
        return state.enabled;
    }

    void Lock(CTask* task) { task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"pw")); }

    FakeEditTargets targets;
};

TEST_F(TopicCommandsTest, NewTopicsGoWhereTheCurrentTopicSaysWithTheCaptionOfTheirDepth)
{
    commands->OnAddTopic(); // no current topic: top level
    CTask* a = Model()->GetRootList()->At(0);
    Add(nullptr, u"B");
    Select({a});
    commands->OnAddTopic(); // a sibling goes to the end of the list, not after the current topic
    EXPECT_EQ("Level 1,B,Level 1", Shape());

    Select({a});
    commands->OnAddSubTopic();
    CTask* sub = a->InternalGetSubtasks()->At(0);
    EXPECT_EQ(sub, tree->GetCurrentTask());
    commands->OnAddSubTopic();
    commands->OnAddSubTopic();
    commands->OnAddSubTopic();
    commands->OnAddSubTopic();
    EXPECT_EQ("Level 1(Level 2(Level 3(Level 4(Level 4(Level 4))))),B,Level 1", Shape());
    EXPECT_EQ(7u, Model()->UndoCount());
}

TEST_F(TopicCommandsTest, InTabletModeANewTopicIsAnInkTopicWithItsEditorOpen)
{
    FakeInkEditor ink;
    window.inkEditor = &ink;
    params.TabletMode = 1;
    commands->OnAddTopic();
    CTask* task = Model()->GetRootList()->At(0);
    VARIANT_BOOL isInk = VARIANT_FALSE;
    task->get_IsTabletTask(&isInk);
    EXPECT_EQ(VARIANT_TRUE, isInk);
    EXPECT_EQ(u"", Name(task));
    EXPECT_TRUE(ink.visible);
}

TEST_F(TopicCommandsTest, SingleRootModeKeepsOneRoot)
{
    params.SyncOnlyOneMap = 1;
    params.StandAloneLayout = 0;
    commands->OnAddTopic(); // empty map: nothing
    EXPECT_EQ("", Shape());
    CTask* root = Add(nullptr, u"R");
    tree->RefreshTree();
    tree->ClearCurrentTask();
    commands->OnAddTopic(); // no current topic: below the root
    EXPECT_EQ("R(Level 2)", Shape());
    Select({root});
    commands->OnAddTopic(); // a sibling of the root: nothing
    EXPECT_EQ("R(Level 2)", Shape());
    Select({root->InternalGetSubtasks()->At(0)});
    EXPECT_FALSE(Enabled(cmd::Outdent));
}

TEST_F(TopicCommandsTest, DeleteTakesEachTopicOnceAndKeepsLockedOnes)
{
    CTask* a = Add(nullptr, u"A");
    CTask* a1 = Add(a, u"A1");
    CTask* b = Add(nullptr, u"B");
    Lock(Add(b, u"B1"));
    CTask* c = Add(nullptr, u"C");
    Model()->ClearUndo();
    Select({a, a1, b, c});
    commands->OnDeleteTopic();
    EXPECT_EQ("B(B1)", Shape());
    EXPECT_EQ(2u, Model()->UndoCount()); // A (with A1) and C
    // The topic beside the last one selected, the lock kept, takes the keyboard's place.
    EXPECT_EQ(b, tree->GetCurrentTask());
    EXPECT_EQ(tree->SelectedRows(), std::vector<LONG>{tree->RowOf(b)});
}

TEST_F(TopicCommandsTest, AfterADeleteTheNextSiblingThenThePreviousThenTheParentIsCurrent)
{
    CTask* p = Add(nullptr, u"P");
    CTask* s1 = Add(p, u"S1");
    CTask* s2 = Add(p, u"S2");
    CTask* s3 = Add(p, u"S3");
    Select({s2});
    commands->OnDeleteTopic();
    EXPECT_EQ(s3, tree->GetCurrentTask());
    Select({s3});
    commands->OnDeleteTopic();
    EXPECT_EQ(s1, tree->GetCurrentTask());
    Select({s1});
    commands->OnDeleteTopic();
    EXPECT_EQ(p, tree->GetCurrentTask());
    // A child deleted with its parent: the parent's neighbours; the last topic of the map: none.
    CTask* q = Add(nullptr, u"Q");
    CTask* p1 = Add(p, u"P1");
    Select({p, p1});
    commands->OnDeleteTopic();
    EXPECT_EQ(q, tree->GetCurrentTask());
    Select({q});
    commands->OnDeleteTopic();
    EXPECT_EQ(nullptr, tree->GetCurrentTask());
    EXPECT_TRUE(tree->SelectedRows().empty());
}

TEST_F(TopicCommandsTest, CutDeletesOnlyWhatReachedTheClipboard)
{
    CTask* a = Add(nullptr, u"A");
    Select({a});
    clipboard.failSet = true;
    commands->OnEditCut();
    EXPECT_EQ("A", Shape());
    clipboard.failSet = false;
    Select({a});
    commands->OnEditCut();
    EXPECT_EQ("", Shape());
    commands->OnEditPaste(); // no current topic: at the top level, with its id back
    EXPECT_EQ("A", Shape());
}

TEST_F(TopicCommandsTest, EditCommandsServeTheEditBoxesFirst)
{
    CTask* a = Add(nullptr, u"A");
    Select({a});
    targets.captionVisible = true;
    commands->OnEditCopy();
    EXPECT_TRUE(clipboard.blocks.empty());
    g_bEditingCaption = true;
    commands->OnEditCut();
    commands->OnUndo();
    g_bEditingCaption = false;
    targets.captionVisible = false;
    EXPECT_EQ("A", Shape());

    // Paste with the notes editor focused pastes there and the topics under the current topic too.
    commands->OnEditCopy();
    targets.notesFocus = true;
    commands->OnEditPaste();
    EXPECT_EQ((std::vector<std::string>{"caption 1", "caption 0", "caption 3", "notes 2"}), targets.calls);
    EXPECT_EQ("A(A)", Shape());

    // Undo in the notes editor undoes its typing, not a topic step.
    commands->OnUndo();
    EXPECT_EQ("notes 3", targets.calls.back());
    EXPECT_EQ("A(A)", Shape());

    // Whichever box is served, its Edit commands are offered, topics on the clipboard or not.
    clipboard.blocks.clear();
    Model()->ClearUndo();
    tree->ClearCurrentTask();
    for (bool served : {true, false}) {
        targets.notesFocus = served;
        for (unsigned id : {cmd::Copy, cmd::Cut, cmd::Paste, cmd::Undo})
            EXPECT_EQ(served, Enabled(id)) << id;
    }
    targets.captionVisible = true;
    EXPECT_TRUE(Enabled(cmd::Paste));
}

TEST_F(TopicCommandsTest, MovesIndentAndOutdent)
{
    CTask* a = Add(nullptr, u"A");
    CTask* b = Add(nullptr, u"B");
    Add(nullptr, u"C");
    Select({b});
    EXPECT_TRUE(Enabled(cmd::Indent));
    commands->OnIndent();
    EXPECT_EQ("A(B),C", Shape());
    Select({a});
    EXPECT_FALSE(Enabled(cmd::Indent));
    EXPECT_FALSE(Enabled(cmd::Outdent));
    commands->OnShiftDown();
    EXPECT_EQ("C,A(B)", Shape());
    Select({b});
    commands->OnOutdent(); // right after its former parent
    EXPECT_EQ("C,A,B", Shape());
    commands->OnShiftUp();
    EXPECT_EQ("C,B,A", Shape());
    for (int i = 0; i < 4; ++i) commands->OnUndo();
    EXPECT_EQ("A,B,C", Shape());
}

TEST_F(TopicCommandsTest, LocksDecideWhatIsOffered)
{
    CTask* a = Add(nullptr, u"A");
    CTask* a1 = Add(a, u"A1");
    Lock(a);
    Select({a1});
    struct Case {
        unsigned id;
        bool enabled;
    };
    for (const Case& c : {Case{cmd::Copy, true}, Case{cmd::Cut, false}, Case{cmd::DeleteTopic, false},
                          Case{cmd::AddTopic, false}, Case{cmd::AddSubTopic, false}, Case{cmd::Paste, false},
                          Case{cmd::EditTopic, false}, Case{cmd::Undo, false}})
        EXPECT_EQ(c.enabled, Enabled(c.id)) << c.id;
    commands->OnAddSubTopic();
    commands->OnAddTopic();
    EXPECT_EQ("A(A1)", Shape());
    EXPECT_FALSE(commands->onCommand(cmd::Open)) << "a file command is not a topic command";
}

TEST_F(TopicCommandsTest, CutCompletedKeepsLockedTopicsAndTakesSubtreesWithTheirParent)
{
    CTask* a = Add(nullptr, u"A");
    Add(a, u"A1"); // not complete: goes with A
    a->put_PercentComplete(100);
    CTask* b = Add(nullptr, u"B");
    b->put_PercentComplete(100);
    Lock(b);
    Add(b, u"B1")->put_PercentComplete(100); // locked through B
    Add(nullptr, u"C");
    commands->OnCutCompleted();
    EXPECT_EQ("B(B1),C", Shape());
    auto block = ParseTopicClipboardBlock(clipboard.blocks[kTaskClipboardFormat], true);
    ASSERT_TRUE(block);
    ASSERT_EQ(3u, block->records.size()); // A, B and B1: the clipboard holds the complete ones only
}

TEST_F(TopicCommandsTest, MultiTopicDeleteCutAndPasteAreEachOneUndoStep)
{
    CTask* a = Add(nullptr, u"A");
    Add(a, u"A1");
    CTask* b = Add(nullptr, u"B");
    CTask* c = Add(nullptr, u"C");
    Model()->ClearUndo();
    Select({a, c});
    commands->OnDeleteTopic();
    EXPECT_EQ("B", Shape());
    commands->OnUndo();
    EXPECT_EQ("A(A1),B,C", Shape());

    CTaskList* roots = Model()->GetRootList();
    Select({roots->At(0), roots->At(2)});
    commands->OnEditCut();
    EXPECT_EQ("B", Shape());
    Select({b});
    commands->OnEditPaste();
    EXPECT_EQ("B(A(A1),C)", Shape());
    commands->OnUndo();
    EXPECT_EQ("B", Shape());
    commands->OnUndo();
    EXPECT_EQ("A(A1),B,C", Shape());
}

} // namespace
} // namespace bn::test
