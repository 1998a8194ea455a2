// The MindManager 6 adapter in step with the stand-in's object model in this process (the shared
// cases), and what only version 6 has: the attachments of topics in step and through a send-to.
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmNoteFormatsSuite.h"
#include "Addapters/mmcommon/MmNotePicturesSuite.h"
#include "Addapters/mmcommon/MmSyncSuite.h"
#include "standins/mindmanager/MmapFile.h"

#include <fstream>

namespace bn::test
{

// Each shared suite runs with Mm6Version as its type, so its cases use MindManager 6's interfaces,
// ids and event objects through the adapter.
INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmSync, Mm6Version);
INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmNotePictures, Mm6Version);
INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmNoteFormats, Mm6Version);

namespace
{

using Mm6Attachments = MmStandInTest<Mm6Version>;

// Attachments added through the adapter's attachment events land on MindManager's topic and in the
// task's records. A caption edit from the program leaves them alone. After the before-save event,
// a record's file location holds the attached file's bytes.
TEST_F(Mm6Attachments, AttachmentsStayMindManagersAndSurviveACaptionEdit)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, ConnectInStep());
    // The first child of root 0 is the task tied to topic A, so the events below reach A's
    // attachments.
    const CComPtr<ITask> task = Child(Root(0), 0);
    const std::string file = PathOf("notes.txt");
    std::ofstream(file) << "attached bytes";
    CComPtr<IMMAttachmentEvents> events;
    ASSERT_EQ(S_OK, adapter.QueryInterface(&events));
    ASSERT_EQ(S_OK, events->OnAddAttachment(IdOf(task), CComBSTR(file)));
    // The same file added twice is not merged: both the topic and the records count 2.
    ASSERT_EQ(S_OK, events->OnAddAttachment(IdOf(task), CComBSTR(file)));
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(S_OK, a->get_Attachments(&attachments));
    LONG count = 0;
    attachments->get_Count(&count);
    EXPECT_EQ(2, count);
    CComPtr<IMMAttachments> records;
    ASSERT_EQ(S_OK, task->get_MMAttachments(&records));
    records->Count(&count);
    EXPECT_EQ(2, count);

    // The events index from 0, while MindManager's collection is read at 1 for the one left. After
    // index 0 is removed, the renamed second attachment is the one that remains.
    ASSERT_EQ(S_OK, events->OnRenameAttachment(IdOf(task), 1, CComBSTR(u"second.txt")));
    ASSERT_EQ(S_OK, events->OnRemoveAttachment(IdOf(task), 0));
    attachments->get_Count(&count);
    ASSERT_EQ(1, count);
    CComPtr<IMmAttachment> left;
    attachments->get_Item(1, &left);
    CComBSTR name;
    left->get_Name(&name);
    EXPECT_EQ("second.txt", name.toUtf8());
    records->Count(&count);
    EXPECT_EQ(1, count);

    task->put_Name(CComBSTR(u"A again"));
    // Only the caption bit is set, so the update must not rewrite MindManager's attachments.
    task->AddModifyMask(BNUpdateCaption);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(task)));
    attachments->get_Count(&count);
    EXPECT_EQ(1, count) << "records in step leave MindManager's attachments alone";

    ASSERT_EQ(S_OK, events->OnBeforSaveDocument());
    CComBSTR location;
    // "attached bytes" is 14 characters, and the file the record names must hold exactly those.
    ASSERT_EQ(S_OK, records->GetFileLocation(0, &location));
    std::ifstream copy(location.toUtf8());
    std::string bytes((std::istreambuf_iterator<char>(copy)), {});
    EXPECT_EQ("attached bytes", bytes);
    // An id that no task has (9999) makes the event fail.
    EXPECT_EQ(E_FAIL, events->OnRemoveAttachment(9999, 0)) << "a task without a topic";
}

// With send-to (the last connect argument true), only the selected topics go to the program. A and
// its child A1 are both selected, yet A1 arrives under A and a file attached to A arrives as a
// copied file.
TEST_F(Mm6Attachments, SendToTakesTheAttachmentsAsFiles)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
    CComPtr<IMm6Topic> a1 = AddSub(a, u"A1");
    AddSub(Central(map), u"B");
    const std::string file = PathOf("data.bin");
    writeText(file, "bytes of A");
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(S_OK, a->get_Attachments(&attachments));
    CComPtr<IMmAttachment> attached;
    ASSERT_EQ(S_OK, attachments->Add(CComBSTR(file), &attached));
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, map->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(a);
    selection->Add(a1);

    ASSERT_EQ(S_OK, hostSupport->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_TRUE));
    ASSERT_EQ(1, RootCount()) << "A1 comes with A, not as a root of its own";
    EXPECT_EQ("A", NameOf(Root(0)));
    EXPECT_EQ(1, ChildCount(Root(0)));
    CComPtr<IAttachments> files;
    Root(0)->get_Attachments(&files);
    LONG count = 0;
    files->Count(&count);
    ASSERT_EQ(1, count);
    CComPtr<IAttachment> copied;
    files->Item(0, &copied);
    CComBSTR name;
    copied->get_FileName(&name);
    EXPECT_EQ("data.bin", name.toUtf8());
    LONG size = 0;
    // The copy's size is the length of "bytes of A": 10 characters.
    copied->FileSize(&size);
    EXPECT_EQ(10, size);

    // A refresh in send-to mode writes the roots back into the map in place, with their attachments.
    Root(0)->put_Name(CComBSTR(u"A edited"));
    // Sub counts from 1, so A, the first subtopic, is at 1 and B at 2. The unchanged GUID shows A
    // was written back in place.
    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_TRUE));
    ASSERT_EQ(2, SubCount(Central(map)));
    EXPECT_EQ("A edited", TextOf(Sub(Central(map), 1))) << "the same topic, where it was";
    EXPECT_EQ(GuidOf(a), GuidOf(Sub(Central(map), 1)));
    EXPECT_EQ("B", TextOf(Sub(Central(map), 2)));
    EXPECT_EQ(1, SubCount(Sub(Central(map), 1)));
    CComPtr<IMmAttachments> written;
    ASSERT_EQ(S_OK, Sub(Central(map), 1)->get_Attachments(&written));
    written->get_Count(&count);
    EXPECT_EQ(1, count) << "the sent topic keeps its attachment, once";
}

// A task in step that holds file attachments of its own (they came with a pasted topic): a rename in
// the program leaves the attachments added to its topic in MindManager.
TEST_F(Mm6Attachments, ARenameLeavesTheAttachmentsAddedInMindManager)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    ASSERT_EQ(S_OK, ConnectInStep());
    const CComPtr<ITask> task = AddTask(IdOf(Root(0)), u"Pasted");
    CComPtr<IAttachments> files;
    task->get_Attachments(&files);
    CComPtr<IAttachment> own;
    ASSERT_EQ(S_OK, files->Add(&own));
    unsigned char bytes[] = "own";
    // The array holds four bytes with its terminating zero, and only the three letters are
    // attached.
    own->AttachMemBuffer(bytes, 3);
    own->put_FileName(CComBSTR(u"own.txt"));
    // TaskNew creates the task's topic as the central topic's first subtopic, carrying the task's
    // one file.
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(task)));
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(S_OK, Sub(Central(map), 1)->get_Attachments(&attachments));
    LONG count = 0;
    attachments->get_Count(&count);
    ASSERT_EQ(1, count) << "the new topic takes the task's files";

    const std::string file = PathOf("added.txt");
    writeText(file, "added in MindManager");
    CComPtr<IMmAttachment> added;
    // This attachment exists only on MindManager's side. The rename must keep it, so the count
    // goes from 1 to 2.
    ASSERT_EQ(S_OK, attachments->Add(CComBSTR(file), &added));
    ASSERT_EQ(S_OK, Rename(task, u"Renamed"));
    EXPECT_EQ("Renamed", TextOf(Sub(Central(map), 1)));
    attachments->get_Count(&count);
    EXPECT_EQ(2, count);
}

// Save As into a new map while in step, with no map of MindManager's the current one: the new map's
// topics carry the attachments of the topics their tasks are tied to, and the tasks stay tied to them.
TEST_F(Mm6Attachments, SaveAsIntoANewMapInStepWritesTheAttachments)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
    const std::string file = PathOf("plan.txt");
    writeText(file, "the plan");
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(S_OK, a->get_Attachments(&attachments));
    CComPtr<IMmAttachment> attached;
    // The file is attached before connecting, so the adapter finds it already on A.
    ASSERT_EQ(S_OK, attachments->Add(CComBSTR(file), &attached));
    ASSERT_EQ(S_OK, ConnectInStep());
    // Another map comes and goes: none is the current one then.
    AddMap(u"Other")->Close();
    // Once the other map is closed, the adapter reports no opened document, which is the case this
    // Save As covers.
    VARIANT_BOOL opened = VARIANT_TRUE;
    adapter->get_DocIsOpened(&opened);
    ASSERT_EQ(VARIANT_FALSE, opened);

    const std::string path = PathOf("saved.mmap");
    ASSERT_EQ(S_OK, adapter->FileSaveAs(CComBSTR(path))) << TakeErrorText();
    mm::MapDocument saved;
    std::string error;
    ASSERT_TRUE(mm::readMmap(path, saved, error)) << error;
    ASSERT_EQ(1u, saved.central().children().size());
    const mm::MapTopic& savedA = *saved.central().children()[0];
    EXPECT_EQ(u"A", savedA.text);
    ASSERT_EQ(1u, savedA.attachments.size());
    EXPECT_EQ(u"plan.txt", savedA.attachments[0].name);

    // Renaming A's task afterwards still renames topic A in the first map, so the Save As left the
    // tasks tied to it.
    ASSERT_EQ(S_OK, Rename(Child(Root(0), 0), u"A renamed"));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 1))) << "still in step with the user's map";
}

} // namespace
} // namespace bn::test
