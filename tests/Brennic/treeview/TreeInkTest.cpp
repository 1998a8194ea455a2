// Handwritten captions: the ink pad's session in the topic and its undo step, recognition from the
// pad, and the two commands that turn ink captions into text.
#include "Brennic/app/CommandIds.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "TopicCommandsFixture.h"

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;

class TreeInkTest : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        TopicCommandsFixture::SetUp();
        window.inkEditor = &ink;
        params.TabletMode = 1;
    }
    void TearDown() override
    {
        window.inkEditor = nullptr;
        TopicCommandsFixture::TearDown();
    }

    CTask* AddInk(CTask* parent, const char16_t* tabletData)
    {
        CTask* task = Add(parent, u"");
        task->put_IsTabletTask(VARIANT_TRUE);
        task->put_TabletData(CComBSTR(tabletData));
        task->put_ModifyMask(0);
        return task;
    }
    static std::u16string Data(CTask* task) { return std::u16string(TaskTabletData(task).view()); }
    static UINT Mask(CTask* task)
    {
        UINT mask = 0;
        task->get_ModifyMask(&mask);
        return mask;
    }
    bn::ui::CommandState Update(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(commands->onUpdate(id, state)) << id;
        return state;
    }
    // Opens the pad on `task` with no undo steps recorded yet.
    void OpenPad(CTask* task)
    {
        Select({task});
        Model()->ClearUndo();
        tree->BeginEditCaption();
        ASSERT_TRUE(ink.visible);
        ASSERT_EQ(ink.events, static_cast<ICaptionInkEvents*>(tree.get()));
    }
    void Draw(const char16_t* tabletData)
    {
        ink.ink = tabletData;
        ink.events->OnInkChanged();
    }

    FakeInkEditor ink;
};

TEST_F(TreeInkTest, APadSessionStoresEveryChangeUnderOneUndoStep)
{
    CTask* task = AddInk(nullptr, u"old");
    OpenPad(task);
    ink.events->OnInkChanged(); // nothing new yet: no step
    EXPECT_EQ(Model()->UndoCount(), 0u);

    Draw(u"stroke 1");
    EXPECT_EQ(Data(task), u"stroke 1") << "in the topic at once";
    EXPECT_EQ(Mask(task), UINT(BNUpdateTabletCaption));
    EXPECT_EQ(ink.renders.back(), ICaptionInkEditor::RenderMode::Caption);
    Draw(u"stroke 2");
    Draw(u"stroke 3");
    EXPECT_EQ(Data(task), u"stroke 3");
    EXPECT_EQ(Model()->UndoCount(), 1u);
    EXPECT_EQ(ink.ink, u"stroke 3") << "the pad keeps what the user writes";

    tree->EndEditCaption();
    EXPECT_FALSE(ink.visible);
    EXPECT_EQ(Model()->UndoCount(), 1u) << "closing adds no step of its own";

    // The next session is a step of its own.
    tree->BeginEditCaption();
    Draw(u"again");
    Draw(u"and again");
    tree->EndEditCaption();
    EXPECT_EQ(Model()->UndoCount(), 2u);
    commands->OnUndo();
    EXPECT_EQ(Data(task), u"stroke 3");
    commands->OnUndo();
    EXPECT_EQ(Data(task), u"old") << "one undo takes a whole session back";
}

TEST_F(TreeInkTest, ClosingThePadStoresInkItDidNotReport)
{
    CTask* task = AddInk(nullptr, u"old");
    OpenPad(task);
    ink.ink = u"unreported";
    tree->EndEditCaption();
    EXPECT_EQ(Data(task), u"unreported");
    EXPECT_EQ(Model()->UndoCount(), 1u);
    commands->OnUndo();
    EXPECT_EQ(Data(task), u"old");
}

TEST_F(TreeInkTest, RecognitionInThePadMakesATextCaptionAndClosesIt)
{
    CTask* task = AddInk(nullptr, u"old");
    OpenPad(task);
    Draw(u"hello ink");
    ink.recognizedText = u"hello";
    host.calls.clear();
    ink.events->OnTextRecognized();
    EXPECT_EQ(Name(task), u"hello");
    EXPECT_FALSE(IsInkCaption(task));
    EXPECT_TRUE(Data(task).empty());
    EXPECT_FALSE(ink.visible);
    EXPECT_FALSE(g_bEditingCaption);
    EXPECT_EQ(host.calls.back(), "NotifyTaskUpdated");
    EXPECT_TRUE(Mask(task) & BNUpdateCaption);

    // The conversion and the writing before it are undone one after the other.
    EXPECT_EQ(Model()->UndoCount(), 2u);
    commands->OnUndo();
    EXPECT_TRUE(IsInkCaption(task));
    EXPECT_EQ(Data(task), u"hello ink");
    commands->OnUndo();
    EXPECT_EQ(Data(task), u"old");
}

TEST_F(TreeInkTest, ConvertInkToTextRecognisesTheCurrentTopic)
{
    CTask* task = AddInk(nullptr, u"written");
    CTask* text = Add(nullptr, u"typed");
    Select({text});
    EXPECT_FALSE(Update(cmd::ConvertInkToText).enabled) << "a text topic";
    Select({task});
    EXPECT_TRUE(Update(cmd::ConvertInkToText).enabled);
    Model()->ClearUndo();

    // Cancelled: nothing changes.
    ASSERT_TRUE(commands->onCommand(cmd::ConvertInkToText));
    EXPECT_EQ(ink.recognized, std::vector<std::u16string>{u"written"}) << "the topic's ink was recognised";
    EXPECT_TRUE(IsInkCaption(task));
    EXPECT_EQ(Data(task), u"written");
    EXPECT_EQ(Model()->UndoCount(), 0u);

    ink.answers = {{1, u"corrected"}};
    host.calls.clear();
    commands->onCommand(cmd::ConvertInkToText);
    EXPECT_EQ(Name(task), u"corrected");
    EXPECT_FALSE(IsInkCaption(task));
    EXPECT_TRUE(Data(task).empty());
    EXPECT_EQ(Mask(task), UINT(BNUpdateCaption)) << "converting one topic adds only the caption bit";
    EXPECT_EQ(host.calls.back(), "NotifyTaskUpdated");
    EXPECT_FALSE(Update(cmd::ConvertInkToText).enabled) << "now text";
    commands->OnUndo();
    EXPECT_TRUE(IsInkCaption(task));
    EXPECT_EQ(Data(task), u"written");
}

TEST_F(TreeInkTest, ConvertInkToTextLeavesALockedTopicAlone)
{
    CTask* task = AddInk(nullptr, u"written");
    Select({task});
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    EXPECT_FALSE(Update(cmd::ConvertInkToText).enabled);
    ink.answers = {{1, u"text"}};
    commands->onCommand(cmd::ConvertInkToText);
    EXPECT_TRUE(ink.recognized.empty());
    EXPECT_TRUE(IsInkCaption(task));
}

TEST_F(TreeInkTest, RecognizeAllGoesDepthFirstAndACancelEndsIt)
{
    CTask* a = AddInk(nullptr, u"a");
    CTask* a1 = AddInk(a, u"a1");
    Add(nullptr, u"typed");
    CTask* c = AddInk(nullptr, u"c");
    CTask* c1 = AddInk(c, u"c1");
    Select({c1});
    EXPECT_TRUE(Update(cmd::RecognizeAll).enabled);
    Model()->ClearUndo();
    panes.shown.clear();

    ink.answers = {{1, u"A"}, {1, u"A1"}, {2, u""}};
    ASSERT_TRUE(commands->onCommand(cmd::RecognizeAll));
    EXPECT_EQ(ink.recognized, (std::vector<std::u16string>{u"a", u"a1", u"c"})) << "parents before children";
    EXPECT_EQ(Name(a), u"A");
    EXPECT_EQ(Name(a1), u"A1");
    EXPECT_EQ(Mask(a), UINT(BNUpdateCaption | BNUpdateTabletCaption));
    EXPECT_TRUE(Data(a1).empty());
    // The cancelled topic and the ones after it stay ink.
    EXPECT_TRUE(IsInkCaption(c));
    EXPECT_EQ(Data(c), u"c");
    EXPECT_TRUE(IsInkCaption(c1));
    EXPECT_EQ(tree->GetCurrentTask(), nullptr);
    ASSERT_FALSE(panes.shown.empty());
    EXPECT_EQ(panes.shown.back().first, nullptr) << "the panes show no topic";
    EXPECT_EQ(Model()->UndoCount(), 2u);

    commands->OnUndo();
    EXPECT_TRUE(IsInkCaption(a1));
    EXPECT_EQ(Data(a1), u"a1");
}

TEST_F(TreeInkTest, RecognizeAllIsOfferedWithoutTopics)
{
    EXPECT_TRUE(Update(cmd::RecognizeAll).enabled);
    commands->onCommand(cmd::RecognizeAll);
    EXPECT_TRUE(ink.recognized.empty());
}

} // namespace
} // namespace bn::test
