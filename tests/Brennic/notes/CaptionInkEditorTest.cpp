/*
 * Drives a caption ink editor made by the factory that InstallCaptionInkEditors registers, on the
 * ink-control fixture's host and task. A recorder counts ink changes, recognitions and edit ends,
 * and collects typed text. One test places the pad over an owner widget, sends keys and a stroke,
 * and renders the ink as a caption bitmap. The other renders in notes mode, where the bitmap
 * covers the note's drawing.
 */
#include "InkControlFixture.h"

#include "Brennic/notes/CCaptionInkEditor.h"

using namespace bn::test;

namespace
{

// Counts each callback; typed text is appended and accepted by returning true.
class RecordingCaptionEvents : public ICaptionInkEvents
{
  public:
    void OnInkChanged() override { ++inkChanged; }
    void OnTextRecognized() override { ++textRecognized; }
    void OnInkEditEnd() override { ++ended; }
    bool OnInkTyped(std::u16string_view text) override
    {
        typed += text;
        return true;
    }
    int inkChanged = 0;
    int textRecognized = 0;
    int ended = 0;
    std::u16string typed;
};

} // namespace

class CaptionInkEditorTest : public InkControlTest
{
  protected:
    // The base fixture is set up before its host goes to InstallCaptionInkEditors. The factory
    // must be non-null to create the editor, and SetEvents comes before any input so that every
    // callback is recorded.
    void SetUp() override
    {
        InkControlTest::SetUp();
        InstallCaptionInkEditors(&host);
        ICaptionInkEditorFactory* factory = ModelHook<ICaptionInkEditorFactory>::Install(nullptr);
        ASSERT_TRUE(factory) << "installed";
        owner.resize(300, 200);
        editor = factory->CreateCaptionInkEditor(&owner);
        ASSERT_TRUE(editor);
        editor->SetEvents(&captionEvents);
    }

    QWidget owner;
    std::unique_ptr<ICaptionInkEditor> editor;
    RecordingCaptionEvents captionEvents;
};

TEST_F(CaptionInkEditorTest, ThePadEditsACaptionAsTheTreeUsesIt)
{
    owner.show();
    editor->SetTabletData(u"");
    // Place takes left, top, right and bottom: 460-100 by 260-120 gives the 360 by 140 control
    // checked below.
    editor->Place({100, 120, 460, 260});
    editor->Show(true);
    editor->PrepareForTask();
    auto& control = static_cast<CCaptionInkEditor&>(*editor).Control();
    EXPECT_FALSE(control.IsNotesMode());
    EXPECT_TRUE(editor->IsVisible());
    EXPECT_EQ(control.size(), QSize(360, 140));
    // Laid over the owner inside its window: no window of its own for the window manager to frame.
    EXPECT_FALSE(control.isWindow());
    EXPECT_EQ(control.window(), &owner);

    // Its keys: a character typed goes to the tree, Esc and Enter end the editing.
    QTest::keyClick(&control, Qt::Key_W);
    QTest::keyClick(&control, Qt::Key_Escape);
    QTest::keyClick(&control, Qt::Key_Return);
    EXPECT_EQ(captionEvents.typed, u"w");
    // Only w reached OnInkTyped; Esc and Enter each ended the edit once.
    EXPECT_EQ(captionEvents.ended, 2);

    // Height starts at -1 so the check proves RenderToBitmap writes it: with no ink it writes 0
    // and returns no bitmap.
    LONG height = -1;
    EXPECT_FALSE(editor->RenderToBitmap(task, ICaptionInkEditor::RenderMode::Caption, 0, 0xFFFFFF, 255, &height))
        << "nothing to render";
    EXPECT_EQ(height, 0);

    // One press, move and release make one stroke. That gives one ink change, non-empty tablet
    // data, and a bitmap whose height is also written out.
    QTest::mousePress(&control, Qt::LeftButton, {}, {20, 60});
    QTest::mouseMove(&control, {90, 70});
    QTest::mouseRelease(&control, Qt::LeftButton, {}, {90, 70});
    EXPECT_EQ(captionEvents.inkChanged, 1);
    EXPECT_FALSE(editor->GetTabletData().empty());
    const auto bitmap = editor->RenderToBitmap(task, ICaptionInkEditor::RenderMode::Caption, 0, 0xFFFFFF, 255, &height);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(height, bitmap->Height());

    // The pen colour set after drawing is the colour GetFirstStrokeColor reports for the stroke
    // drawn before.
    editor->SetPenColor(0x0000FF);
    EXPECT_EQ(editor->GetFirstStrokeColor(), 0x0000FFu);
    editor->Show(false);
    EXPECT_FALSE(editor->IsVisible());
}

TEST_F(CaptionInkEditorTest, NoteRenderingIncludesTheNotesDrawing)
{
    editor->SetTabletData(u"");
    auto* drawing = dynamic_cast<CDrawDoc*>(&task->InternalGetNote()->Drawing());
    ASSERT_TRUE(drawing);
    // A rectangle from (10,40) to (60,70) goes into the note's drawing. With no ink, the notes
    // bitmap is 65 wide and 75 high, 5 past the rectangle's right and bottom edges.
    drawing->Add(std::make_unique<CDrawRect>(DrawRect{10, 40, 60, 70}));
    LONG height = 0;
    const auto bitmap = editor->RenderToBitmap(task, ICaptionInkEditor::RenderMode::Notes, 0, 0xFFFFFF, 255, &height);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Width(), 65);
    EXPECT_EQ(height, 75);
}
