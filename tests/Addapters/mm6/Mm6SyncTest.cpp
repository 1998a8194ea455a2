// The adapter in step with the stand-in's object model in this process, around a headless host: the
// imports when the link is made, MindManager's edits reaching the tree, the program's edits reaching
// the maps (the test calls the adapter's task events as the program fires them), and attachments.
#include "Mm6StandIn.h"

#include <fstream>

namespace bn::test
{
namespace
{

using Mm6Sync = Mm6StandInTest;

TEST_F(Mm6Sync, EachOpenMapIsARootTopicOrTheMapIsTheDocument)
{
    CComPtr<IMm6Document> first = AddMap(u"First");
    AddSub(Central(first), u"A");
    AddSub(Sub(Central(first), 1), u"A1");
    AddMap(u"Second");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(2, RootCount());
    EXPECT_EQ("First", NameOf(Root(0)));
    EXPECT_EQ("Second", NameOf(Root(1)));
    ASSERT_EQ(1, ChildCount(Root(0)));
    EXPECT_EQ("A", NameOf(Child(Root(0), 0)));
    EXPECT_EQ("A1", NameOf(Child(Child(Root(0), 0), 0)));

    hostSupport->DisconnectFromHostApp();
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    CComPtr<IBNAdapter> oneMap;
    ASSERT_EQ(S_OK, oneMap.CoCreateInstance(progId, nullptr, CLSCTX_INPROC_SERVER));
    oneMap->Connect(host);
    CComPtr<IHostAppSupport> oneHost;
    oneMap.QueryInterface(&oneHost);
    first->Activate();
    ASSERT_EQ(S_OK, oneHost->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_FALSE));
    ASSERT_EQ(1, RootCount());
    EXPECT_EQ("First", NameOf(Root(0)));
    CComBSTR name;
    host->Properties().get_Name(&name);
    EXPECT_EQ("First", name.toUtf8()) << "one map: the central topic names the document";
    oneHost->DisconnectFromHostApp();
    oneMap->Disconnect();
}

TEST_F(Mm6Sync, EditsInMindManagerReachTheTree)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(1, RootCount());
    const CComPtr<ITask> root = Root(0);

    CComPtr<IMm6Topic> added = AddSub(Central(map), u"New");
    ASSERT_EQ(1, ChildCount(root));
    EXPECT_EQ("New", NameOf(Child(root, 0)));

    added->put_Text(CComBSTR(u"Renamed"));
    EXPECT_EQ("Renamed", NameOf(Child(root, 0)));
    CComPtr<IMmTask> info;
    ASSERT_EQ(S_OK, added->get_Task(&info));
    info->put_Priority(3);
    BNPriority priority{};
    Child(root, 0)->get_Priority(&priority);
    EXPECT_EQ(3, static_cast<int>(priority));

    AddSub(added, u"Deeper");
    ASSERT_EQ(1, ChildCount(Child(root, 0)));

    // Copy and paste there: the pasted copy is a task of its own, with a GuidCopy of its own GUID.
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, map->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(added);
    ASSERT_EQ(S_OK, selection->Copy());
    selection->RemoveAll();
    selection->Add(Central(map));
    VARIANT option{};
    option.vt = VT_I4;
    ASSERT_EQ(S_OK, selection->Paste(option));
    ASSERT_EQ(2, ChildCount(root));
    EXPECT_EQ("Renamed", NameOf(Child(root, 1)));
    EXPECT_EQ(1, ChildCount(Child(root, 1)));

    ASSERT_EQ(S_OK, added->Delete());
    ASSERT_EQ(1, ChildCount(root));
}

TEST_F(Mm6Sync, DragAndDropKeepsTheTaskAndMovesIt)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
    CComPtr<IMm6Topic> b = AddSub(Central(map), u"B");
    ASSERT_EQ(S_OK, ConnectInStep());
    const CComPtr<ITask> root = Root(0);
    const LONG idOfB = IdOf(Child(root, 1));
    CComBSTR guidA, guidB;
    a->get_Guid(&guidA);
    b->get_Guid(&guidB);
    ASSERT_EQ(S_OK, model->moveTopic(*model->maps().front(), guidB.view(), guidA.view(), -1));
    ASSERT_EQ(1, ChildCount(root));
    ASSERT_EQ(1, ChildCount(Child(root, 0)));
    EXPECT_EQ(idOfB, IdOf(Child(Child(root, 0), 0))) << "the same task, now below A";
}

TEST_F(Mm6Sync, TheProgramsEditsReachTheMapsWithoutAnEcho)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, ConnectInStep());
    const CComPtr<ITask> root = Root(0);
    const CComPtr<ITask> a = Child(root, 0);

    a->put_Name(CComBSTR(u"A renamed"));
    a->AddModifyMask(BNUpdateCaption | BNUpdateTask);
    a->put_PercentComplete(40);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(a)));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ(1, ChildCount(root)) << "the topic's own change events did not come back";
    unsigned int mask = 1;
    a->get_ModifyMask(&mask);
    EXPECT_EQ(0u, mask);

    // A new subtask: a topic below A.
    CComPtr<ITask> added;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(IdOf(a), -1, CComBSTR(u"Below A"), &added));
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(added)));
    ASSERT_EQ(1, SubCount(Sub(Central(map), 1)));
    EXPECT_EQ("Below A", TextOf(Sub(Sub(Central(map), 1), 1)));
    EXPECT_EQ(1, ChildCount(a)) << "no echo of the new topic";

    // A new root task: a new map.
    CComPtr<ITask> newRoot;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(0, -1, CComBSTR(u"Own map"), &newRoot));
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(newRoot)));
    ASSERT_EQ(2, MapCount());
    CComPtr<IDispatch> second;
    documents->get_Item(2, &second);
    EXPECT_EQ("Own map", TextOf(Central(Document(second))));
    EXPECT_EQ(2, RootCount());

    // Deleting the task of a central topic closes its map, without a second deletion.
    ASSERT_EQ(S_OK, adapter->TaskDelete(IdOf(newRoot)));
    EXPECT_EQ(1, MapCount());
    EXPECT_EQ(2, RootCount()) << "the program deletes the task itself";

    // Deleting a subtask deletes its topic.
    ASSERT_EQ(S_OK, adapter->TaskDelete(IdOf(added)));
    EXPECT_EQ(0, SubCount(Sub(Central(map), 1)));

    // Events off: nothing travels.
    ASSERT_EQ(S_OK, adapter->SyncEvents(VARIANT_FALSE));
    EXPECT_EQ(S_FALSE, adapter->TaskUpdate(IdOf(a)));
}

TEST_F(Mm6Sync, MovesWithinAMapAndToTheRootLevel)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    AddSub(Central(map), u"A");
    AddSub(Central(map), u"B");
    AddSub(Central(map), u"C");
    ASSERT_EQ(S_OK, ConnectInStep());
    const CComPtr<ITask> root = Root(0);
    const CComPtr<ITask> c = Child(root, 2);
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(c), IdOf(root), 0));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(c)));
    EXPECT_EQ("C", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ("A", TextOf(Sub(Central(map), 2)));

    const CComPtr<ITask> b = Child(root, 2);
    ASSERT_EQ("B", NameOf(b));
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(b), 0, -1));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(b)));
    ASSERT_EQ(2, MapCount());
    CComPtr<IDispatch> second;
    documents->get_Item(2, &second);
    EXPECT_EQ("B", TextOf(Central(Document(second))));
    EXPECT_EQ(2, SubCount(Central(map)));

    // A task that is its map's central topic stays where it is.
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(root)));
    EXPECT_EQ(2, MapCount());
}

// A topic moved to the root level travels through its XML into a map of its own: there it has all it
// had (task data, notes, link, attachment, its subtopic), and its task keeps its own properties.
TEST_F(Mm6Sync, ATopicMovedToTheRootLevelKeepsAllItHasOnBothSides)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    AddSub(Central(map), u"A");
    CComPtr<IMm6Topic> b = AddSub(Central(map), u"B");
    AddSub(b, u"B1");
    CComPtr<IMmTask> info;
    ASSERT_EQ(S_OK, b->get_Task(&info));
    info->put_Priority(3);
    info->put_Complete(40);
    info->put_Resources(CComBSTR(u"Ann"));
    info->put_Categories(CComBSTR(u"Work"));
    CComPtr<IMmNotes> notes;
    ASSERT_EQ(S_OK, b->get_Notes(&notes));
    ASSERT_EQ(S_OK, notes->put_Rtf(CComBSTR(u"{\\rtf1 moved note}")));
    CComPtr<IMmHyperlink> link;
    ASSERT_EQ(S_OK, b->AddHyperlink(CComBSTR(u"https://example.org/b"), &link));
    const std::string file = PathOf("b.txt");
    std::ofstream(file) << "b's bytes";
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(S_OK, b->get_Attachments(&attachments));
    CComPtr<IMmAttachment> attachment;
    ASSERT_EQ(S_OK, attachments->Add(CComBSTR(file), &attachment));
    ASSERT_EQ(S_OK, ConnectInStep());

    const CComPtr<ITask> task = Child(Root(0), 1);
    ASSERT_EQ("B", NameOf(task));
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(task), 0, -1));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(task)));
    ASSERT_EQ(2, MapCount());
    CComPtr<IDispatch> second;
    documents->get_Item(2, &second);
    const CComPtr<IMm6Topic> moved = Central(Document(second));
    EXPECT_EQ("B", TextOf(moved));
    EXPECT_EQ(1, SubCount(Central(map)));
    ASSERT_EQ(1, SubCount(moved));
    EXPECT_EQ("B1", TextOf(Sub(moved, 1)));
    CComPtr<IMmTask> movedInfo;
    ASSERT_EQ(S_OK, moved->get_Task(&movedInfo));
    LONG priority = 0, complete = 0;
    movedInfo->get_Priority(&priority);
    movedInfo->get_Complete(&complete);
    EXPECT_EQ(3, priority);
    EXPECT_EQ(40, complete);
    CComBSTR resources, categories;
    movedInfo->get_Resources(&resources);
    movedInfo->get_Categories(&categories);
    EXPECT_EQ("Ann", resources.toUtf8());
    EXPECT_EQ("Work", categories.toUtf8());
    CComPtr<IMmNotes> movedNotes;
    ASSERT_EQ(S_OK, moved->get_Notes(&movedNotes));
    CComBSTR text;
    movedNotes->get_Text(&text);
    EXPECT_EQ("moved note", text.toUtf8());
    CComPtr<IMmHyperlink> movedLink;
    ASSERT_EQ(S_OK, moved->get_Hyperlink(&movedLink));
    CComBSTR address;
    if (movedLink) movedLink->get_Address(&address);
    EXPECT_EQ("https://example.org/b", address.toUtf8());
    CComPtr<IMmAttachments> movedAttachments;
    ASSERT_EQ(S_OK, moved->get_Attachments(&movedAttachments));
    LONG count = 0;
    movedAttachments->get_Count(&count);
    EXPECT_EQ(1, count);

    EXPECT_EQ("B", NameOf(task));
    EXPECT_EQ(1, ChildCount(task));
    BNPriority taskPriority{};
    task->get_Priority(&taskPriority);
    EXPECT_EQ(3, static_cast<int>(taskPriority));
    LONG percent = 0;
    task->get_PercentComplete(&percent);
    EXPECT_EQ(40, percent);
    CComBSTR taskResources, taskLink, linkName, linkArgs;
    task->get_Resources(&taskResources);
    EXPECT_EQ("Ann", taskResources.toUtf8());
    task->GetHyperlink(&taskLink, &linkName, &linkArgs);
    EXPECT_EQ("https://example.org/b", taskLink.toUtf8());
    CComPtr<ITaskNote> note;
    task->get_Note(&note);
    CComBSTR rtf;
    if (note) note->get_Notes(&rtf);
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("moved note")) << rtf.toUtf8();
}

// Into another map: a topic is cut there and pasted below its new parent, a central topic is copied
// and its map closed; either way the task's whole subtree is tied to the pasted topics and lands where
// the program put it.
TEST_F(Mm6Sync, MovesBetweenMaps)
{
    CComPtr<IMm6Document> first = AddMap(u"First");
    CComPtr<IMm6Topic> a = AddSub(Central(first), u"A");
    AddSub(a, u"A1");
    CComPtr<IMm6Document> second = AddMap(u"Second");
    AddSub(Central(second), u"B");
    AddSub(Central(second), u"C");
    CComPtr<IMm6Document> third = AddMap(u"Third");
    AddSub(Central(third), u"T1");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(3, RootCount());
    const CComPtr<ITask> firstRoot = Root(0), secondRoot = Root(1), thirdRoot = Root(2);
    const CComPtr<ITask> taskA = Child(firstRoot, 0);
    const CComPtr<ITask> taskA1 = Child(taskA, 0);

    // A, with A1, between B and C of the second map.
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(taskA), IdOf(secondRoot), 1));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(taskA)));
    EXPECT_EQ(0, SubCount(Central(first)));
    ASSERT_EQ(3, SubCount(Central(second)));
    EXPECT_EQ("B", TextOf(Sub(Central(second), 1)));
    EXPECT_EQ("A", TextOf(Sub(Central(second), 2))) << "at the task's place, as in the program";
    EXPECT_EQ("C", TextOf(Sub(Central(second), 3)));
    ASSERT_EQ(1, SubCount(Sub(Central(second), 2)));
    EXPECT_EQ(3, ChildCount(secondRoot)) << "the cut and the paste did not come back";
    EXPECT_EQ(0, ChildCount(firstRoot));

    // The moved tasks are tied to the pasted topics.
    taskA1->put_Name(CComBSTR(u"A1 edited"));
    taskA1->AddModifyMask(BNUpdateCaption);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(taskA1)));
    EXPECT_EQ("A1 edited", TextOf(Sub(Sub(Central(second), 2), 1)));
    ASSERT_EQ(S_OK, adapter->TaskDelete(IdOf(taskA1)));
    EXPECT_EQ(0, SubCount(Sub(Central(second), 2)));

    // A root task below another root: its map's central topic comes over with its subtopics and the
    // map closes without taking the task with it.
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(thirdRoot), IdOf(secondRoot), 0));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(thirdRoot)));
    EXPECT_EQ(2, MapCount());
    EXPECT_EQ(2, RootCount());
    ASSERT_EQ(1, ChildCount(thirdRoot));
    ASSERT_EQ(4, SubCount(Central(second)));
    const CComPtr<IMm6Topic> moved = Sub(Central(second), 1);
    EXPECT_EQ("Third", TextOf(moved));
    ASSERT_EQ(1, SubCount(moved));
    EXPECT_EQ("T1", TextOf(Sub(moved, 1)));
    thirdRoot->put_Name(CComBSTR(u"Third edited"));
    thirdRoot->AddModifyMask(BNUpdateCaption);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(thirdRoot)));
    EXPECT_EQ("Third edited", TextOf(Sub(Central(second), 1)));
}

// An export while in step adds its map to the MindManager the program is tied to; the new map is the
// program's own copy, not a map of the user's that the program should take in.
TEST_F(Mm6Sync, AnExportWhileInStepTakesNothingBack)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(1, RootCount());
    ASSERT_EQ(S_OK, adapter->FileExport(VARIANT_FALSE)) << TakeErrorText();
    ASSERT_EQ(2, MapCount());
    EXPECT_EQ(1, RootCount()) << "the export's map did not come back as a root topic";
    EXPECT_EQ(1, ChildCount(Root(0)));
    CComPtr<IDispatch> exported;
    documents->get_Item(2, &exported);
    ASSERT_EQ(1, SubCount(Central(Document(exported))));
    EXPECT_EQ("Map", TextOf(Sub(Central(Document(exported)), 1)));
    EXPECT_EQ(1, SubCount(Sub(Central(Document(exported)), 1)));

    // The link stays: the program's edits still reach the user's map.
    const CComPtr<ITask> a = Child(Root(0), 0);
    a->put_Name(CComBSTR(u"A renamed"));
    a->AddModifyMask(BNUpdateCaption);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(a)));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 1)));
}

TEST_F(Mm6Sync, DescriptionLinesBecomeSpaces)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    CComPtr<IBNAdapter> oneMap;
    ASSERT_EQ(S_OK, oneMap.CoCreateInstance(progId, nullptr, CLSCTX_INPROC_SERVER));
    oneMap->Connect(host);
    CComPtr<IHostAppSupport> oneHost;
    oneMap.QueryInterface(&oneHost);
    CComPtr<IMm6Document> map = AddMap(u"Map");
    ASSERT_EQ(S_OK, oneHost->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_FALSE));
    host->Properties().put_Description(CComBSTR(u"one\r\ntwo\nthree"));
    host->Properties().put_Author(CComBSTR(u"Ann"));
    ASSERT_EQ(S_OK, oneMap->DocumentViewUpdate());
    CComPtr<IMmSummary> summary;
    ASSERT_EQ(S_OK, map->get_Summary(&summary));
    CComBSTR description, author;
    summary->get_Description(&description);
    summary->get_Author(&author);
    EXPECT_EQ("one two three", description.toUtf8());
    EXPECT_EQ("Ann", author.toUtf8());
    oneHost->DisconnectFromHostApp();
    oneMap->Disconnect();
}

TEST_F(Mm6Sync, AttachmentsStayMindManagersAndSurviveACaptionEdit)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, ConnectInStep());
    const CComPtr<ITask> task = Child(Root(0), 0);
    const std::string file = PathOf("notes.txt");
    std::ofstream(file) << "attached bytes";
    CComPtr<IMMAttachmentEvents> events;
    ASSERT_EQ(S_OK, adapter.QueryInterface(&events));
    ASSERT_EQ(S_OK, events->OnAddAttachment(IdOf(task), CComBSTR(file)));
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
    task->AddModifyMask(BNUpdateCaption);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(task)));
    attachments->get_Count(&count);
    EXPECT_EQ(1, count) << "records in step leave MindManager's attachments alone";

    ASSERT_EQ(S_OK, events->OnBeforSaveDocument());
    CComBSTR location;
    ASSERT_EQ(S_OK, records->GetFileLocation(0, &location));
    std::ifstream copy(location.toUtf8());
    std::string bytes((std::istreambuf_iterator<char>(copy)), {});
    EXPECT_EQ("attached bytes", bytes);
    EXPECT_EQ(E_FAIL, events->OnRemoveAttachment(9999, 0)) << "a task without a topic";
}

} // namespace
} // namespace bn::test

namespace bn::test
{
namespace
{

using Mm6Import = Mm6StandInTest;

TEST_F(Mm6Import, SendToTakesTheSelectionOnceWithItsAttachmentsAsFiles)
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
    copied->FileSize(&size);
    EXPECT_EQ(10, size);

    // A refresh in send-to mode writes the roots back into the map in place.
    Root(0)->put_Name(CComBSTR(u"A edited"));
    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_TRUE));
    ASSERT_EQ(2, SubCount(Central(map)));
    EXPECT_EQ("B", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ("A edited", TextOf(Sub(Central(map), 2)));
    EXPECT_EQ(1, SubCount(Sub(Central(map), 2)));
}

TEST_F(Mm6Import, RefreshTowardsMindManagerRebuildsEveryMapInPlace)
{
    // A refresh reads the switch again, and a missing one then means one map.
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    CComPtr<IMm6Document> first = AddMap(u"First");
    CComPtr<IMm6Document> second = AddMap(u"Second");
    AddSub(Central(second), u"Old");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(2, RootCount());
    ASSERT_EQ(S_OK, adapter->SyncEvents(VARIANT_FALSE));
    CComPtr<ITask> added;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(IdOf(Root(1)), -1, CComBSTR(u"Fresh"), &added));
    CComPtr<ITask> third;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(0, -1, CComBSTR(u"Third"), &third));

    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ(3, MapCount()) << "a map for the untied root, none closed";
    ASSERT_EQ(2, SubCount(Central(second)));
    EXPECT_EQ("Old", TextOf(Sub(Central(second), 1)));
    EXPECT_EQ("Fresh", TextOf(Sub(Central(second), 2)));
    EXPECT_EQ("First", TextOf(Central(first)));
    EXPECT_EQ(3, RootCount()) << "the rebuild's own events did not come back";
}

// The map's relationships as "from->to:label", by the texts of their ends.
std::vector<std::string> RelationshipsOf(const mm::MapState& map)
{
    std::vector<std::string> found;
    for (const mm::MapRelationship& r : map.doc.relationships) {
        const auto text = [&](const std::u16string& guid) {
            const mm::MapTopic* topic = map.topic(guid);
            return topic ? bn::com::utf16ToUtf8(topic->text) : std::string("?");
        };
        const std::string label = r.labels.empty() ? "" : bn::com::utf16ToUtf8(r.labels.front()->text);
        found.push_back(text(r.topic1) + "->" + text(r.topic2) + ":" + label);
    }
    return found;
}

// A rebuild towards MindManager deletes and writes again the topics the links join: the links come
// back once each, whether the program's events were on or off before the refresh, in one map or many,
// and also on a second refresh.
TEST_F(Mm6Import, RelationshipsOutliveARebuildOfTheMap)
{
    struct Case {
        bool oneMap, eventsOff;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "one map " << c.oneMap << ", events off " << c.eventsOff);
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
        CComPtr<IMm6Document> map = AddMap(u"Map");
        CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
        CComPtr<IMm6Topic> b = AddSub(Central(map), u"B");
        CComPtr<IMm6Topic> b1 = AddSub(b, u"B1");
        CComPtr<IMmRelationships> links;
        ASSERT_EQ(S_OK, a->get_Relationships(-1, &links));
        CComPtr<IMmRelationship> link;
        ASSERT_EQ(S_OK, links->Add(b1, CComBSTR(u"needs"), &link));
        link = nullptr;
        links = nullptr;
        ASSERT_EQ(S_OK, b->get_Relationships(-1, &links));
        ASSERT_EQ(S_OK, links->Add(a, CComBSTR(u""), &link));
        const std::shared_ptr<mm::MapState> state = model->maps().back();
        ASSERT_EQ(S_OK, ConnectInStep());
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", c.oneMap));
        if (c.eventsOff) {
            ASSERT_EQ(S_OK, adapter->SyncEvents(VARIANT_FALSE));
        }
        const std::vector<std::string> expected{"A->B1:needs", "B->A:"};
        for (int refresh = 1; refresh <= 2; ++refresh) {
            SCOPED_TRACE(refresh);
            ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_TRUE));
            ASSERT_EQ(2, SubCount(Central(map)));
            EXPECT_EQ(expected, RelationshipsOf(*state));
        }
        hostSupport->DisconnectFromHostApp();
        ASSERT_EQ(S_OK, map->Close());
        host->DeleteContents();
        adapter->SyncEvents(VARIANT_TRUE);
    }
}

// A refresh after a send-to writes the sent topics again in place: links between them come back.
TEST_F(Mm6Import, ARefreshAfterSendToKeepsTheLinksOfTheSentTopics)
{
    CComPtr<IMm6Document> map = AddMap(u"Map");
    CComPtr<IMm6Topic> a = AddSub(Central(map), u"A");
    CComPtr<IMm6Topic> a1 = AddSub(a, u"A1");
    CComPtr<IMm6Topic> b = AddSub(Central(map), u"B");
    CComPtr<IMmRelationships> links;
    ASSERT_EQ(S_OK, a1->get_Relationships(-1, &links));
    CComPtr<IMmRelationship> link;
    ASSERT_EQ(S_OK, links->Add(b, CComBSTR(u"feeds"), &link));
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, map->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(a);
    selection->Add(b);
    ASSERT_EQ(S_OK, hostSupport->ConnectToHostApp(app, CComBSTR(u"MindManager.Application.6"), VARIANT_TRUE));
    ASSERT_EQ(2, RootCount());
    for (int refresh = 1; refresh <= 2; ++refresh) {
        SCOPED_TRACE(refresh);
        ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_TRUE));
        ASSERT_EQ(2, SubCount(Central(map)));
        EXPECT_EQ(std::vector<std::string>{"A1->B:feeds"}, RelationshipsOf(*model->maps().front()));
    }
}

TEST_F(Mm6Import, AMapDeeperThanADocumentTakesIsRefusedBeforeTheTreeIsCleared)
{
    CComPtr<ITask> kept;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(0, -1, CComBSTR(u"Kept"), &kept));
    CComPtr<IMm6Document> map = AddMap(u"Deep");
    CComPtr<IMm6Topic> topic = Central(map);
    for (int level = 0; level < 1000; ++level)
        topic = AddSub(topic, u"x");
    const HRESULT hr = ConnectInStep();
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(std::string::npos, TakeErrorText().find("nests them deeper")) << "the user is told why";
    ASSERT_EQ(1, RootCount());
    EXPECT_EQ("Kept", NameOf(Root(0)));
}

} // namespace
} // namespace bn::test
