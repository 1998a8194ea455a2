// A topic makes its note, attributes, attachment lists and subtask list on first use and keeps
// empty texts without allocating them: through the interfaces nothing of that shows.
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CMMAttachments.h"
#include "Brennic/core/CTaskAttributes.h"
#include "Brennic/core/CTaskNote.h"
#include "ModelFixture.h"

#include <functional>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test {

// Add(0, ...) puts the topic in the root list, and the tree keeps it alive for the whole test.
TEST_F(ModelTest, AFreshTopicAnswersAsItAlwaysDid)
{
    CTask* task = Add(0, u"A");
    CComPtr<ITaskNote> note;
    ASSERT_EQ(S_OK, task->get_Note(&note));
    // Every text getter hands out an empty text, never null; only the rich text starts null.
    const std::vector<std::pair<const char*, std::function<HRESULT(BSTR*)>>> texts = {
        {"Resources", [&](BSTR* out) { return task->get_Resources(out); }},
        {"Categories", [&](BSTR* out) { return task->get_Categories(out); }},
        {"TabletData", [&](BSTR* out) { return task->get_TabletData(out); }},
        {"Hyperlink", [&](BSTR* out) { return task->GetHyperlink(out, nullptr, nullptr); }},
        {"HyperlinkName", [&](BSTR* out) { return task->GetHyperlink(nullptr, out, nullptr); }},
        {"HyperlinkArgs", [&](BSTR* out) { return task->GetHyperlink(nullptr, nullptr, out); }},
        {"Password", [&](BSTR* out) { return task->GetLockInfo(nullptr, nullptr, out); }},
        {"TabletDataNotes", [&](BSTR* out) { return note->get_TabletDataNotes(out); }},
    };
    for (const auto& [name, get] : texts) {
        // The text starts null, so a getter that wrote nothing fails the check below.
        BSTR text = nullptr;
        EXPECT_EQ(S_OK, get(&text)) << name;
        EXPECT_NE(nullptr, text) << name;
        EXPECT_EQ(0u, SysStringLen(text)) << name;
        // The raw BSTR is not wrapped, so it has to be freed by hand.
        SysFreeString(text);
    }
    CComBSTR rtf;
    EXPECT_EQ(S_OK, note->get_Notes(&rtf));
    // The rich text getter returns S_OK and leaves the text null.
    EXPECT_EQ(nullptr, rtf.m_str);
    CComBSTR vectors;
    EXPECT_EQ(S_OK, note->GetVectorGraphicsData(&vectors));
    EXPECT_EQ(0u, vectors.Length());

    CComPtr<ITaskAttributes> attributes;
    ASSERT_EQ(S_OK, task->get_Attributes(&attributes));
    CComBSTR name, value;
    // An empty attribute set returns S_FALSE from GetFirstAttribute rather than an error.
    EXPECT_EQ(S_FALSE, attributes->GetFirstAttribute(&name, &value));
    // Starting at -1 makes sure Count actually writes 0, and the same reset is used again for the
    // second list.
    LONG count = -1;
    CComPtr<IAttachments> attachments;
    ASSERT_EQ(S_OK, task->get_Attachments(&attachments));
    EXPECT_EQ(S_OK, attachments->Count(&count));
    EXPECT_EQ(0, count);
    CComPtr<IMMAttachments> records;
    ASSERT_EQ(S_OK, task->get_MMAttachments(&records));
    count = -1;
    EXPECT_EQ(S_OK, records->Count(&count));
    EXPECT_EQ(0, count);
    // Starting at VARIANT_TRUE makes sure the getter actually writes VARIANT_FALSE.
    VARIANT_BOOL has = VARIANT_TRUE;
    EXPECT_EQ(S_OK, task->get_HasSubtasks(&has));
    EXPECT_EQ(VARIANT_FALSE, has);

    // Each part is one object for the topic's life, made once.
    CComPtr<ITaskNote> again;
    // Equal pointers on a second call show the part was made once and kept, not rebuilt on each
    // call.
    task->get_Note(&again);
    EXPECT_EQ(note.p, again.p);
    CComPtr<ITaskAttributes> attributesAgain;
    task->get_Attributes(&attributesAgain);
    EXPECT_EQ(attributes.p, attributesAgain.p);
    CComPtr<ITaskList> subtasks, subtasksAgain;
    ASSERT_EQ(S_OK, task->get_Subtasks(&subtasks));
    task->get_Subtasks(&subtasksAgain);
    EXPECT_EQ(subtasks.p, subtasksAgain.p);
}

TEST_F(ModelTest, NullAndEmptyTextsStayApartWhereTheyAlwaysDid)
{
    CTask* task = Add(0, u"A");
    // Resources, categories and the caption ink keep a null put as null; the others read empty.
    task->put_Resources(CComBSTR(u"x"));
    // Putting null after "x" replaces the earlier value, and the getter then returns null.
    task->put_Resources(nullptr);
    task->put_TabletData(nullptr);
    task->SetHyperlink(nullptr, nullptr, nullptr);
    CComBSTR resources, categories, tablet, link;
    task->get_Resources(&resources);
    task->get_Categories(&categories);
    task->get_TabletData(&tablet);
    task->GetHyperlink(&link, nullptr, nullptr);
    EXPECT_EQ(nullptr, resources.m_str);
    // Categories was never set, yet it reads non-null, so a fresh value is empty rather than null.
    EXPECT_NE(nullptr, categories.m_str);
    EXPECT_EQ(nullptr, tablet.m_str);
    // A null hyperlink put still reads back as a non-null text.
    EXPECT_NE(nullptr, link.m_str);
    task->put_Resources(CComBSTR(u"Ann"));
    // This frees the earlier text so the out parameter starts null before the getter writes into
    // it again.
    resources.Empty();
    task->get_Resources(&resources);
    EXPECT_EQ(u"Ann", resources.view());
    // An empty put is kept as a non-null empty text, so it stays distinct from the null put above.
    task->put_Resources(CComBSTR(u""));
    resources.Empty();
    task->get_Resources(&resources);
    EXPECT_NE(nullptr, resources.m_str);
    EXPECT_EQ(0u, resources.Length());
}

TEST_F(ModelTest, WalksAndUndoMakeNoPartsForTopicsWithout)
{
    CTask* a = Add(0, u"A");
    // Both children go under A, and index -1 appends them, so plain sits at index 0 and full at
    // index 1.
    CTask* plain = Add(a->InternalGetID(), u"plain");
    CTask* full = Add(a->InternalGetID(), u"full");
    // Only the subtask list of the parent was needed to add below it.
    EXPECT_NE(nullptr, a->InternalSubtasksIfAny());
    EXPECT_EQ(nullptr, plain->InternalSubtasksIfAny());
    EXPECT_EQ(nullptr, plain->InternalNoteIfAny());
    EXPECT_EQ(nullptr, plain->InternalAttachmentsIfAny());
    // A height of 2 counts A and the one level of children below it.
    EXPECT_EQ(2, a->InternalGetSubtreeHeight());
    EXPECT_FALSE(plain->InternalHasSubtasks());

    // Only full gets a note, an attribute and an attachment record, which makes those parts exist
    // for it alone.
    full->InternalGetNote()->put_Notes(CComBSTR(u"{\\rtf1 note}"));
    full->InternalGetAttributes()->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Ann"));
    full->InternalGetMMAttachments()->Add(CComBSTR(u"/tmp/a.txt"), 3, 0);

    // SaveChanges comes before the delete. The Undo that follows brings back all three topics,
    // since plain and full sat under A.
    a->SaveChanges(DeleteTopic);
    tree->DeleteTask(a->InternalGetID());
    ASSERT_EQ(0, Count());
    tree->Undo();
    ASSERT_EQ(3, Count());

    CTask* restoredA = tree->GetRootList()->At(0);
    ASSERT_NE(nullptr, restoredA->InternalSubtasksIfAny());
    // Index 1 is full, because it was added after plain.
    CTask* back = restoredA->InternalSubtasksIfAny()->At(1);
    EXPECT_EQ(u"full", NameOf(back));
    CComBSTR notes, owner;
    back->InternalGetNote()->get_Notes(&notes);
    EXPECT_EQ(u"{\\rtf1 note}", notes.view());
    back->InternalGetAttributes()->GetAttribute(CComBSTR(u"Owner"), &owner);
    EXPECT_EQ(u"Ann", owner.view());
    LONG records = 0;
    back->InternalGetMMAttachments()->Count(&records);
    EXPECT_EQ(1, records);

    // The restored plain topic still has no note, attachments or subtask list, so restoring
    // creates none of them.
    CTask* restoredPlain = restoredA->InternalSubtasksIfAny()->At(0);
    EXPECT_EQ(u"plain", NameOf(restoredPlain));
    EXPECT_EQ(nullptr, restoredPlain->InternalNoteIfAny());
    EXPECT_EQ(nullptr, restoredPlain->InternalAttachmentsIfAny());
    EXPECT_EQ(nullptr, restoredPlain->InternalSubtasksIfAny());
}

} // namespace bn::test
