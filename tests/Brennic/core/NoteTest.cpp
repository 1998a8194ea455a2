// The note of a topic: what counts as empty, the plain text from the panes and the vector drawing
// carried as base64.
#include "Brennic/core/CTaskNote.h"
#include "ModelFixture.h"

using bn::com::CComBSTR;
using namespace bn::test;

TEST_F(ModelTest, ANewNoteIsEmpty)
{
    CTaskNote* note = Add(0, u"T")->InternalGetNote();
    CComBSTR notes, ink;
    note->get_Notes(&notes);
    note->get_TabletDataNotes(&ink);
    EXPECT_TRUE(!notes);
    EXPECT_FALSE(!ink);
    EXPECT_EQ(0u, ink.Length());
    EXPECT_TRUE(note->IsEmpty());
}

TEST_F(ModelTest, EmptinessLooksAtInkAndDrawingOnly)
{
    CTaskNote* note = Add(0, u"T")->InternalGetNote();
    note->put_Notes(CComBSTR(u"{\\rtf1 text only}"));
    EXPECT_TRUE(note->IsEmpty());
    note->put_TabletDataNotes(CComBSTR(std::u16string(22, u'A')));
    EXPECT_TRUE(note->IsEmpty());
    note->put_TabletDataNotes(CComBSTR(std::u16string(23, u'A')));
    EXPECT_FALSE(note->IsEmpty());
    note->put_TabletDataNotes(nullptr);
    // A drawing with one object besides the background: the count in the blob is 2.
    note->SetVectorGraphicsData(CComBSTR(u"AgAAAA=="));
    EXPECT_FALSE(note->IsEmpty());
}

TEST_F(ModelTest, VectorGraphicsSurviveTheRoundTrip)
{
    CTask* task = Add(0, u"T");
    CTaskNote* note = task->InternalGetNote();
    CComBSTR empty;
    ASSERT_EQ(S_OK, note->GetVectorGraphicsData(&empty));
    EXPECT_EQ(0u, empty.Length());

    const std::u16string blob = u"AwAAAAECAwQFBgcICQ==";
    ASSERT_EQ(S_OK, note->SetVectorGraphicsData(CComBSTR(blob)));
    CComBSTR back;
    ASSERT_EQ(S_OK, note->GetVectorGraphicsData(&back));
    EXPECT_EQ(blob, back.view());
    EXPECT_EQ(2, note->Drawing().GetObjectCount());

    // Copying the drawing to another note replaces what that note held.
    CTaskNote* other = Add(0, u"U")->InternalGetNote();
    other->SetVectorGraphicsData(CComBSTR(u"AgAAAA=="));
    other->Drawing().SetModifiedFlag(false);
    note->CopyDrawingTo(other);
    CComBSTR copied;
    other->GetVectorGraphicsData(&copied);
    EXPECT_EQ(blob, copied.view());
    EXPECT_FALSE(other->Drawing().IsModified()) << "a copy (an undo) is no edit of the notes pane";
}

TEST_F(ModelTest, PlainNotesComeFromTheNotesPane)
{
    FakeTaskInfoDispatcher panes;
    panes.plainNotes = u"plain text";
    ScopedModelHook<ITaskInfoDispatcher> hook(&panes);
    CTask* task = Add(0, u"T");
    CComBSTR text;
    ASSERT_EQ(S_OK, task->InternalGetNote()->get_PlainNotes(&text));
    EXPECT_EQ(u"plain text", text.view());
    ASSERT_EQ(1u, panes.shown.size());
    EXPECT_EQ(task, panes.shown[0].first);
    EXPECT_EQ(1, panes.shown[0].second);
}
