// Shared cases: the adapter in step with the stand-in's object model in this process, around a
// headless host: the imports when the link is made, MindManager's edits reaching the tree, the
// program's edits reaching the maps (the test calls the adapter's task events as the program fires
// them), moves, export while in step, send-to, refreshes, relationships, and events as MindManager
// hands them to the adapter. Included by one file of each adapter's test program, which
// instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"

#include "Addapters/mmcommon/MmEventWatch.h"

namespace bn::test
{

template <class Version> class MmSync : public MmStandInTest<Version>
{
};
TYPED_TEST_SUITE_P(MmSync);

TYPED_TEST_P(MmSync, EachOpenMapIsARootTopicOrTheActiveMapIsTheDocument)
{
    auto first = this->AddMap(u"First");
    AddSub(AddSub(Central(first), u"A"), u"A1");
    auto second = this->AddMap(u"Second");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(2, this->RootCount());
    EXPECT_EQ("First", NameOf(this->Root(0)));
    EXPECT_EQ("Second", NameOf(this->Root(1)));
    ASSERT_EQ(1, ChildCount(this->Root(0)));
    EXPECT_EQ("A1", NameOf(Child(Child(this->Root(0), 0), 0)));

    // Closing a map in MindManager deletes its root topic.
    second->Close();
    second = nullptr;
    ASSERT_EQ(1, this->RootCount());
    EXPECT_EQ("First", NameOf(this->Root(0)));

    // SyncOnlyOneMap missing from the registry: Refresh counts it as on and imports the active map.
    this->AddMap(u"Third")->Activate();
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_FALSE));
    ASSERT_EQ(1, this->RootCount());
    EXPECT_EQ("Third", NameOf(this->Root(0)));
    // With one map, closing it leaves its root topic.
    this->MapAt(2)->Close();
    EXPECT_EQ(1, this->RootCount());
}

TYPED_TEST_P(MmSync, OneMapNamesTheDocument)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    const CComPtr<IBNAdapter> oneMap = this->NewAdapter();
    auto first = this->AddMap(u"First");
    AddSub(Central(first), u"A");
    this->AddMap(u"Second");
    first->Activate();
    ASSERT_EQ(S_OK, this->ConnectInStep(oneMap));
    ASSERT_EQ(1, this->RootCount());
    EXPECT_EQ("First", NameOf(this->Root(0)));
    EXPECT_EQ(1, ChildCount(this->Root(0)));
    CComBSTR name;
    this->host->Properties().get_Name(&name);
    EXPECT_EQ("First", name.toUtf8());
    Central(first)->put_Text(CComBSTR(u"Renamed"));
    name.Empty();
    this->host->Properties().get_Name(&name);
    EXPECT_EQ("Renamed", name.toUtf8()) << "the central topic names the document";
    EXPECT_EQ("Renamed", NameOf(this->Root(0)));
}

TYPED_TEST_P(MmSync, EditsInMindManagerReachTheTree)
{
    auto map = this->AddMap(u"Map");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(1, this->RootCount());
    const CComPtr<ITask> root = this->Root(0);

    auto added = AddSub(Central(map), u"New");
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
    EXPECT_EQ("Deeper", NameOf(Child(Child(root, 0), 0)));

    // A copy pasted in MindManager is a task of its own.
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
    EXPECT_EQ(1, ChildCount(Child(root, 1))) << "the pasted branch comes in once";
    if constexpr (TypeParam::number == 5) {
        const auto pasted = Sub(Central(map), 2);
        EXPECT_EQ(bn::com::utf16ToUtf8(GuidOf(pasted)), Attribute(pasted, u"GuidCopy"));
    }

    ASSERT_EQ(S_OK, added->Delete());
    ASSERT_EQ(1, ChildCount(root));
}

TYPED_TEST_P(MmSync, DragAndDropMovesTheTask)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    auto b = AddSub(Central(map), u"B");
    AddSub(b, u"B1");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const CComPtr<ITask> root = this->Root(0);
    const LONG idOfB = IdOf(Child(root, 1));
    ASSERT_EQ(S_OK, this->model->moveTopic(*this->model->maps().front(), GuidOf(b), GuidOf(a), -1));
    ASSERT_EQ(1, ChildCount(root));
    ASSERT_EQ(1, ChildCount(Child(root, 0)));
    const CComPtr<ITask> moved = Child(Child(root, 0), 0);
    EXPECT_EQ("B", NameOf(moved));
    EXPECT_EQ(std::vector<std::string>{"B1"}, ChildNames(moved));
    // Version 6 reports a drag and a drop and keeps the task; version 5 a deletion and additions.
    if constexpr (TypeParam::number == 6) {
        EXPECT_EQ(idOfB, IdOf(moved)) << "the same task, now below A";
    }
}

TYPED_TEST_P(MmSync, TheProgramsEditsReachTheMapsWithoutAnEcho)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const CComPtr<ITask> root = this->Root(0);
    const CComPtr<ITask> a = Child(root, 0);

    a->put_PercentComplete(40);
    ASSERT_EQ(S_OK, this->Rename(a, u"A renamed"));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ(1, ChildCount(root)) << "the topic's own change events did not come back";
    if constexpr (TypeParam::number == 6) {
        unsigned int mask = 1;
        a->get_ModifyMask(&mask);
        EXPECT_EQ(0u, mask) << "the topic updater has spent the mask";
    }

    // A new subtask: a topic below A.
    const CComPtr<ITask> added = this->AddTask(IdOf(a), u"Below A");
    ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(added)));
    ASSERT_EQ(1, SubCount(Sub(Central(map), 1)));
    EXPECT_EQ("Below A", TextOf(Sub(Sub(Central(map), 1), 1)));
    EXPECT_EQ(1, ChildCount(a)) << "no echo of the new topic";

    // A new task between two: its topic between theirs.
    const CComPtr<ITask> last = this->AddTask(IdOf(root), u"Last");
    ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(last)));
    const CComPtr<ITask> between = this->AddTask(IdOf(root), u"Between", 1);
    ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(between)));
    EXPECT_EQ((std::vector<std::string>{"A renamed", "Between", "Last"}), SubTexts(Central(map)));

    // A new root task: a new map; deleting it closes the map without a second deletion.
    const CComPtr<ITask> newRoot = this->AddTask(0, u"Own map");
    ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(newRoot)));
    ASSERT_EQ(2, this->MapCount());
    EXPECT_EQ("Own map", TextOf(Central(this->MapAt(2))));
    EXPECT_EQ(2, this->RootCount());
    ASSERT_EQ(S_OK, this->adapter->TaskDelete(IdOf(newRoot)));
    EXPECT_EQ(1, this->MapCount());
    EXPECT_EQ(2, this->RootCount()) << "the program deletes the task itself";
    ASSERT_EQ(S_OK, this->host->Tree()->DeleteTask(IdOf(newRoot)));

    // Deleting a subtask deletes its topic.
    ASSERT_EQ(S_OK, this->adapter->TaskDelete(IdOf(added)));
    EXPECT_EQ(0, SubCount(Sub(Central(map), 1)));

    // Events off: nothing travels.
    ASSERT_EQ(S_OK, this->adapter->SyncEvents(VARIANT_FALSE));
    EXPECT_EQ(S_FALSE, this->adapter->TaskUpdate(IdOf(a)));
}

TYPED_TEST_P(MmSync, MovesWithinAMapAndToTheRootLevel)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    auto b = AddSub(Central(map), u"B");
    Relate(b.p, AddSub(b, u"B1").p, u"");
    Relate(a.p, AddSub(Central(map), u"C").p, u"");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const CComPtr<ITask> root = this->Root(0);
    const CComPtr<ITask> c = Child(root, 2);
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(c), IdOf(root), 0));
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(c)));
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B"}), SubTexts(Central(map)));
    // Down again: below the siblings it passes.
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(c), IdOf(root), 2));
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(c)));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), SubTexts(Central(map)));

    const CComPtr<ITask> taskB = Child(root, 1);
    const CComPtr<ITask> taskB1 = Child(taskB, 0);
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskB), 0, -1));
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(taskB)));
    ASSERT_EQ(2, this->MapCount());
    EXPECT_EQ("B", TextOf(Central(this->MapAt(2))));
    EXPECT_EQ(std::vector<std::string>{"B1"}, SubTexts(Central(this->MapAt(2))));
    EXPECT_EQ(2, SubCount(Central(map)));
    EXPECT_EQ(std::vector<std::string>{"A->C:"}, RelationshipsOf(this->StateOf(map)));
    EXPECT_EQ(std::vector<std::string>{"B->B1:"}, RelationshipsOf(this->StateOf(this->MapAt(2))));
    ASSERT_EQ(1, ChildCount(taskB)) << "the moved task keeps its subtask";
    ASSERT_EQ(S_OK, this->Rename(taskB1, u"B1 renamed")) << "the moved subtask is tied to its new topic";
    EXPECT_EQ("B1 renamed", TextOf(Sub(Central(this->MapAt(2)), 1)));

    // A task that is its map's central topic stays where it is.
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(root)));
    EXPECT_EQ(2, this->MapCount());
}

// Into another map: a topic is cut there and pasted below its new parent, a central topic is copied
// and its map closed; either way the task's whole subtree is tied to the pasted topics and lands where
// the program put it.
TYPED_TEST_P(MmSync, MovesBetweenMaps)
{
    auto first = this->AddMap(u"First");
    auto a = AddSub(Central(first), u"A");
    Relate(a.p, AddSub(a, u"A1").p, u"has");
    auto second = this->AddMap(u"Second");
    AddSub(Central(second), u"B");
    AddSub(Central(second), u"C");
    auto third = this->AddMap(u"Third");
    AddSub(Central(third), u"T1");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(3, this->RootCount());
    const CComPtr<ITask> firstRoot = this->Root(0), secondRoot = this->Root(1), thirdRoot = this->Root(2);
    const CComPtr<ITask> taskA = Child(firstRoot, 0);
    const CComPtr<ITask> taskA1 = Child(taskA, 0);

    // A, with A1, between B and C of the second map.
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskA), IdOf(secondRoot), 1));
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(taskA)));
    EXPECT_EQ(0, SubCount(Central(first)));
    EXPECT_EQ((std::vector<std::string>{"B", "A", "C"}), SubTexts(Central(second))) << "at the task's place";
    ASSERT_EQ(1, SubCount(Sub(Central(second), 2)));
    EXPECT_EQ(3, ChildCount(secondRoot)) << "the cut and the paste did not come back";
    EXPECT_EQ(0, ChildCount(firstRoot));
    EXPECT_EQ(std::vector<std::string>{"A->A1:has"}, RelationshipsOf(this->StateOf(second)))
        << "the link within the moved branch went with it";

    // The moved tasks are tied to the pasted topics.
    ASSERT_EQ(S_OK, this->Rename(taskA1, u"A1 edited"));
    EXPECT_EQ("A1 edited", TextOf(Sub(Sub(Central(second), 2), 1)));
    ASSERT_EQ(S_OK, this->adapter->TaskDelete(IdOf(taskA1)));
    EXPECT_EQ(0, SubCount(Sub(Central(second), 2)));

    // A root task below another root: its map's central topic comes over with its subtopics and the
    // map closes without taking the task with it.
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(thirdRoot), IdOf(secondRoot), 0));
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(thirdRoot)));
    EXPECT_EQ(2, this->MapCount());
    EXPECT_EQ(2, this->RootCount());
    ASSERT_EQ(1, ChildCount(thirdRoot));
    ASSERT_EQ(4, SubCount(Central(second)));
    const auto moved = Sub(Central(second), 1);
    EXPECT_EQ("Third", TextOf(moved));
    EXPECT_EQ(std::vector<std::string>{"T1"}, SubTexts(moved));
    ASSERT_EQ(S_OK, this->Rename(thirdRoot, u"Third edited"));
    EXPECT_EQ("Third edited", TextOf(Sub(Central(second), 1)));
}

// An export while in step adds its map to the MindManager the program is tied to; the new map is the
// program's own copy, not a map of the user's that the program should take in, and the program's
// later edits still reach the user's map.
TYPED_TEST_P(MmSync, AnExportWhileInStepTakesNothingBack)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(1, this->RootCount());
    ASSERT_EQ(S_OK, this->adapter->FileExport(VARIANT_FALSE)) << this->TakeErrorText();
    ASSERT_EQ(2, this->MapCount());
    EXPECT_EQ(1, this->RootCount()) << "the export's map did not come back as a root topic";
    EXPECT_EQ(1, ChildCount(this->Root(0)));
    const auto exported = Central(this->MapAt(2));
    // Version 6 puts the one root topic below a central topic of the exported map's own.
    const auto copy = TypeParam::number == 6 ? Sub(exported, 1) : exported;
    EXPECT_EQ("Map", TextOf(copy));
    EXPECT_EQ(std::vector<std::string>{"A"}, SubTexts(copy));

    const CComPtr<ITask> a = Child(this->Root(0), 0);
    ASSERT_EQ(S_OK, this->Rename(a, u"A renamed"));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ("A", TextOf(Sub(copy, 1))) << "the copy is left as exported";
    const CComPtr<ITask> added = this->AddTask(IdOf(a), u"New");
    ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(added)));
    EXPECT_EQ(std::vector<std::string>{"New"}, SubTexts(Sub(Central(map), 1)));
}

TYPED_TEST_P(MmSync, DescriptionLinesBecomeSpaces)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    const CComPtr<IBNAdapter> oneMap = this->NewAdapter();
    auto map = this->AddMap(u"Map");
    ASSERT_EQ(S_OK, this->ConnectInStep(oneMap));
    this->host->Properties().put_Description(CComBSTR(u"one\r\ntwo\nthree"));
    this->host->Properties().put_Author(CComBSTR(u"Ann"));
    ASSERT_EQ(S_OK, oneMap->DocumentViewUpdate());
    CComPtr<IMmSummary> summary;
    ASSERT_EQ(S_OK, map->get_Summary(&summary));
    CComBSTR description, author;
    summary->get_Description(&description);
    summary->get_Author(&author);
    EXPECT_EQ("one two three", description.toUtf8());
    EXPECT_EQ("Ann", author.toUtf8());
}

TYPED_TEST_P(MmSync, SendToImportsTheSelectionOnce)
{
    auto map = this->AddMap(u"Map");
    const auto a = AddSub(Central(map), u"A");
    const auto a1 = AddSub(a, u"A1");
    AddSub(Central(map), u"B");
    ASSERT_EQ(S_OK, mmobj::SetAttribute(a.p, CComBSTR(u"Brennic"), u"Filtered", u"TRUE"));
    ASSERT_EQ(S_OK, this->SendTo(map, {a1, a}));
    ASSERT_EQ(1, this->RootCount()) << "the subtopic comes with its selected parent only";
    EXPECT_EQ("A", NameOf(this->Root(0)));
    ASSERT_EQ(1, ChildCount(this->Root(0)));
    EXPECT_EQ("TRUE", Attribute(a1, u"Filtered")) << "the mark passes down";
    EXPECT_EQ(0, this->host->Recorded().onlyOneRoot);
    EXPECT_EQ(2, SubCount(Central(map))) << "the send-to took nothing away";

    // Edited in the program, the topics go back into the map they came from.
    this->Root(0)->put_Name(CComBSTR(u"A edited"));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ((std::vector<std::string>{"B", "A edited"}), SubTexts(Central(map)));
    EXPECT_EQ(1, SubCount(Sub(Central(map), 2)));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_FALSE));
    EXPECT_EQ(2, SubCount(Central(map))) << "a second refresh rewrites the same topic";

    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, map->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(Central(map));
    const CComPtr<IBNAdapter> other = this->NewAdapter();
    CComPtr<IHostAppSupport> link;
    other.QueryInterface(&link);
    ASSERT_EQ(S_OK, link->ConnectToHostApp(this->app, CComBSTR(TypeParam::hostId), VARIANT_TRUE));
    EXPECT_EQ(1, this->host->Recorded().onlyOneRoot) << "the central topic is the whole map";
    EXPECT_EQ("Map", NameOf(this->Root(0)));
}

TYPED_TEST_P(MmSync, RefreshTowardsMindManagerRebuildsEveryMapInPlace)
{
    auto first = this->AddMap(u"First");
    auto second = this->AddMap(u"Second");
    AddSub(Central(second), u"Old");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(2, this->RootCount());
    ASSERT_EQ(S_OK, this->adapter->SyncEvents(VARIANT_FALSE));
    this->AddTask(IdOf(this->Root(1)), u"Fresh");
    this->AddTask(0, u"Third");

    // A refresh reads the switch again, and a missing one then means one map.
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ(3, this->MapCount()) << "a map for the untied root, none closed";
    EXPECT_EQ((std::vector<std::string>{"Old", "Fresh"}), SubTexts(Central(second)));
    EXPECT_EQ("First", TextOf(Central(first)));
    EXPECT_EQ("Third", TextOf(Central(this->MapAt(3))));
    EXPECT_EQ(3, this->RootCount()) << "the rebuild's own events did not come back";
}

// A rebuild towards MindManager deletes and writes again the topics the links join: the links come
// back once each, whether the program's events were on or off before the refresh, in one map or many,
// and also on a second refresh.
TYPED_TEST_P(MmSync, RelationshipsOutliveARebuildOfTheMap)
{
    struct Case {
        bool oneMap, eventsOff;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "one map " << c.oneMap << ", events off " << c.eventsOff);
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
        auto map = this->AddMap(u"Map");
        auto a = AddSub(Central(map), u"A");
        auto b = AddSub(Central(map), u"B");
        auto b1 = AddSub(b, u"B1");
        Relate(a.p, b1.p, u"needs");
        Relate(b.p, a.p, u"");
        ASSERT_EQ(S_OK, this->ConnectInStep());
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", c.oneMap));
        if (c.eventsOff) {
            ASSERT_EQ(S_OK, this->adapter->SyncEvents(VARIANT_FALSE));
        }
        const std::vector<std::string> expected{"A->B1:needs", "B->A:"};
        for (int refresh = 1; refresh <= 2; ++refresh) {
            SCOPED_TRACE(refresh);
            ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
            ASSERT_EQ(2, SubCount(Central(map)));
            EXPECT_EQ(expected, RelationshipsOf(this->StateOf(map)));
        }
        this->hostSupport->DisconnectFromHostApp();
        ASSERT_EQ(S_OK, map->Close());
        this->host->DeleteContents();
        this->adapter->SyncEvents(VARIANT_TRUE);
    }
}

// A refresh after a send-to writes the sent topics again in place: links between them come back.
TYPED_TEST_P(MmSync, ARefreshAfterSendToKeepsTheLinksOfTheSentTopics)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    auto a1 = AddSub(a, u"A1");
    auto b = AddSub(Central(map), u"B");
    Relate(a1.p, b.p, u"feeds");
    ASSERT_EQ(S_OK, this->SendTo(map, {a, b}));
    ASSERT_EQ(2, this->RootCount());
    for (int refresh = 1; refresh <= 2; ++refresh) {
        SCOPED_TRACE(refresh);
        ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
        ASSERT_EQ(2, SubCount(Central(map)));
        EXPECT_EQ(std::vector<std::string>{"A1->B:feeds"}, RelationshipsOf(this->StateOf(map)));
    }
}

// A Save As after a send-to writes the links between the sent topics into the new map, also when the
// map they came from was closed first; a link to a topic that was not sent, or between the topics of
// another map, has no task at one end and stays behind.
TYPED_TEST_P(MmSync, ASaveAsAfterSendToKeepsTheLinksBetweenTheSentTopics)
{
    auto other = this->AddMap(u"Other");
    Relate(AddSub(Central(other), u"X").p, AddSub(Central(other), u"Y").p, u"elsewhere");
    auto map = this->AddMap(u"Map");
    map->Activate();
    auto a = AddSub(Central(map), u"A");
    auto a1 = AddSub(a, u"A1");
    auto b = AddSub(Central(map), u"B");
    auto c = AddSub(Central(map), u"C");
    Relate(a1.p, b.p, u"feeds");
    Relate(a.p, a1.p, u"");
    Relate(c.p, a.p, u"stays");
    Relate(Central(map).p, b.p, u"from the centre");
    ASSERT_EQ(S_OK, this->SendTo(map, {a, b}));
    ASSERT_EQ(2, this->RootCount());
    ASSERT_EQ(S_OK, map->Close());

    const std::string saved = this->PathOf("sent.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved)));
    CComPtr<IDispatch> opened;
    ASSERT_EQ(S_OK, this->documents->Open(CComBSTR(saved), CComBSTR(u""), VARIANT_FALSE, &opened));
    const auto copy = mmobj::As<typename TypeParam::Document>(opened);
    ASSERT_TRUE(copy);
    EXPECT_EQ((std::vector<std::string>{"A->A1:", "A1->B:feeds"}), RelationshipsOf(this->StateOf(copy)));
}

TYPED_TEST_P(MmSync, AMapDeeperThanADocumentTakesIsRefusedBeforeTheTreeIsCleared)
{
    this->AddTask(0, u"Kept");
    auto map = this->AddMap(u"Deep");
    auto topic = Central(map);
    for (int level = 0; level < 1000; ++level)
        topic = AddSub(topic, u"x");
    const HRESULT hr = this->ConnectInStep();
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(std::string::npos, this->TakeErrorText().find("nests them deeper")) << "the user is told why";
    ASSERT_EQ(1, this->RootCount());
    EXPECT_EQ("Kept", NameOf(this->Root(0)));
}

// The handlers as MindManager calls them, on an adapter made here so the test can reach them: only
// an addition after it happened, a deletion before it happens and a change after it happened count,
// and a topic whose parent has no task yet waits for it.
TYPED_TEST_P(MmSync, PhasesAndWaitingTopics)
{
    using Adapter = typename TypeParam::Adapter;
    CComPtr<Adapter> own;
    ASSERT_EQ(S_OK, bn::com::createObject(&own));
    own->Connect(this->host);
    auto map = this->AddMap(u"Map");
    ASSERT_EQ(S_OK, own->ConnectToHostApp(this->app, CComBSTR(TypeParam::hostId), VARIANT_FALSE));
    ASSERT_EQ(1, this->RootCount());
    // Built while the adapter hears nothing, then announced by hand.
    ASSERT_EQ(S_OK, own->SyncEvents(VARIANT_FALSE));
    const auto parent = AddSub(Central(map), u"Parent");
    const auto child = AddSub(parent, u"Child");
    ASSERT_EQ(S_OK, own->SyncEvents(VARIANT_TRUE));
    ASSERT_EQ(0, ChildCount(this->Root(0)));
    const auto event = [&](LONG flag, SHORT phase, IDispatch* topic) {
        VARIANT extra{};
        own->OnTopicEvent(flag, phase, TypeParam::EventObject(map, topic), &extra);
    };

    event(mmEventFlagTopicAdded, mmEventPhaseBefore, parent);
    event(mmEventFlagTopicDeleted, mmEventPhaseAfter, parent);
    EXPECT_EQ(0, ChildCount(this->Root(0)));

    event(mmEventFlagTopicAdded, mmEventPhaseAfter, child); // its parent has no task yet: it waits
    EXPECT_EQ(0, ChildCount(this->Root(0)));
    event(mmEventFlagTopicAdded, mmEventPhaseAfter, parent);
    ASSERT_EQ(1, ChildCount(this->Root(0)));
    EXPECT_EQ("Parent", NameOf(Child(this->Root(0), 0)));
    ASSERT_EQ(1, ChildCount(Child(this->Root(0), 0))) << "the waiting child came in after it";
    EXPECT_EQ("Child", NameOf(Child(Child(this->Root(0), 0), 0)));

    // A move comes as a delete and an add: the children do not come twice.
    event(mmEventFlagTopicDeleted, mmEventPhaseBefore, parent);
    EXPECT_EQ(0, ChildCount(this->Root(0)));
    event(mmEventFlagTopicAdded, mmEventPhaseAfter, parent);
    ASSERT_EQ(1, ChildCount(this->Root(0)));
    EXPECT_EQ(0, ChildCount(Child(this->Root(0), 0)));
    own->DisconnectFromHostApp();
    own->Disconnect();
}

// An edit made in MindManager reads back what the program sent: the link's display name the program
// set last, and nothing the program did not send (version 5 sends neither the pen width nor the link's
// name while fonts travel as MindManager's own).
TYPED_TEST_P(MmSync, AnEditInMindManagerKeepsTheLinkNameAndThePenWidth)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const CComPtr<ITask> a = Child(this->Root(0), 0);
    a->put_PenWidth(5);
    a->AddModifyMask(BNUpdateNotes);
    ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(a)));
    for (const char16_t* name : {u"Docs", u"Manual"}) {
        a->SetHyperlink(CComBSTR(u"https://example.org/docs"), CComBSTR(name), CComBSTR(u""));
        a->AddModifyMask(BNUpdateHyperlink);
        ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(a)));
    }
    Sub(Central(map), 1)->put_Text(CComBSTR(u"Renamed in MindManager"));
    EXPECT_EQ("Renamed in MindManager", NameOf(a));
    CComBSTR link, name, arguments;
    a->GetHyperlink(&link, &name, &arguments);
    EXPECT_EQ("https://example.org/docs", link.toUtf8());
    EXPECT_EQ("Manual", name.toUtf8());
    LONG pen = 0;
    a->get_PenWidth(&pen);
    EXPECT_EQ(5, pen);
}

// A task moved to the root level of a document of several maps becomes the central topic of a map of
// its own, with all its topic had (task data, notes, link, subtopics and, version 6, attachments),
// and the task keeps its own properties.
TYPED_TEST_P(MmSync, MovingASubtaskToTheRootLevelKeepsItsProperties)
{
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    AddSub(a, u"A1");
    CComPtr<IMmTask> info;
    ASSERT_EQ(S_OK, a->get_Task(&info));
    info->put_Priority(4);
    info->put_Complete(40);
    info->put_Resources(CComBSTR(u"Ann"));
    info->put_Categories(CComBSTR(u"Work"));
    CComPtr<IMmHyperlink> link;
    ASSERT_EQ(S_OK, a->AddHyperlink(CComBSTR(u"https://example.org/a"), &link));
    CComPtr<IMmNotes> notes;
    ASSERT_EQ(S_OK, a->get_Notes(&notes));
    notes->put_Rtf(CComBSTR(u"{\\rtf1 the note}"));
    const std::string file = this->PathOf("plan.txt");
    writeText(file, "plan");
    CComPtr<IMmAttachments> attachments;
    ASSERT_EQ(S_OK, a->get_Attachments(&attachments));
    if constexpr (TypeParam::number == 6) {
        CComPtr<IMmAttachment> attached;
        ASSERT_EQ(S_OK, attachments->Add(CComBSTR(file), &attached));
    }
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const CComPtr<ITask> taskA = Child(this->Root(0), 0);
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskA), 0, -1));
    ASSERT_EQ(S_OK, this->adapter->TaskMove(IdOf(taskA)));
    ASSERT_EQ(2, this->MapCount());
    EXPECT_EQ(0, SubCount(Central(map)));
    const auto moved = Central(this->MapAt(2));
    EXPECT_EQ("A", TextOf(moved));
    EXPECT_EQ(std::vector<std::string>{"A1"}, SubTexts(moved));
    CComPtr<IMmTask> movedInfo;
    ASSERT_EQ(S_OK, moved->get_Task(&movedInfo));
    LONG priority = 0, complete = 0;
    CComBSTR resources, categories, rtf, address;
    movedInfo->get_Priority(&priority);
    movedInfo->get_Complete(&complete);
    movedInfo->get_Resources(&resources);
    movedInfo->get_Categories(&categories);
    CComPtr<IMmNotes> movedNotes;
    ASSERT_EQ(S_OK, moved->get_Notes(&movedNotes));
    movedNotes->get_Rtf(&rtf);
    CComPtr<IMmHyperlink> movedLink;
    ASSERT_EQ(S_OK, moved->get_Hyperlink(&movedLink));
    if (movedLink) movedLink->get_Address(&address);
    EXPECT_EQ(4, priority);
    EXPECT_EQ(40, complete);
    EXPECT_EQ("Ann", resources.toUtf8());
    EXPECT_EQ("Work", categories.toUtf8());
    EXPECT_NE(std::string::npos, rtf.toUtf8().find("the note"));
    EXPECT_EQ("https://example.org/a", address.toUtf8());
    // The task keeps its own properties.
    EXPECT_EQ("A", NameOf(taskA));
    EXPECT_EQ(1, ChildCount(taskA));
    BNPriority taskPriority{};
    taskA->get_Priority(&taskPriority);
    EXPECT_EQ(4, static_cast<int>(taskPriority));
    LONG percent = 0;
    taskA->get_PercentComplete(&percent);
    EXPECT_EQ(40, percent);
    CComBSTR taskLink, linkName, linkArgs;
    taskA->GetHyperlink(&taskLink, &linkName, &linkArgs);
    EXPECT_EQ("https://example.org/a", taskLink.toUtf8());
    if constexpr (TypeParam::number == 6) {
        CComPtr<IMmAttachments> movedAttachments;
        ASSERT_EQ(S_OK, moved->get_Attachments(&movedAttachments));
        LONG count = 0;
        movedAttachments->get_Count(&count);
        EXPECT_EQ(1, count);
        // The next save of the program's map copies it from the new topic.
        CComPtr<IMMAttachmentEvents> events;
        ASSERT_EQ(S_OK, this->adapter.QueryInterface(&events));
        ASSERT_EQ(S_OK, events->OnBeforSaveDocument());
        CComPtr<IMMAttachments> records;
        ASSERT_EQ(S_OK, taskA->get_MMAttachments(&records));
        CComBSTR location;
        ASSERT_EQ(S_OK, records->GetFileLocation(0, &location));
        EXPECT_EQ("plan", readFile(location.toUtf8()));
    }
    ASSERT_EQ(S_OK, this->Rename(taskA, u"A again")) << "the task is tied to its new topic";
    EXPECT_EQ("A again", TextOf(Central(this->MapAt(2))));
}

// A topic that cannot be written in the middle of an export (here MindManager's user closes the
// export's map meanwhile) fails the export, and says so.
TYPED_TEST_P(MmSync, ATopicThatCannotBeWrittenFailsTheExport)
{
    using Events = typename TypeParam::Events;
    this->AddMap(u"Map");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    for (const char16_t* name : {u"One", u"Two", u"Three", u"Four"})
        this->AddTask(IdOf(this->Root(0)), name);
    int added = 0;
    MmEventWatch<Events> watch;
    watch.Start(this->app.p, mmEventFlagTopicAdded, [&](LONG flag, SHORT phase, IDispatch*, VARIANT*) {
        if (flag != mmEventFlagTopicAdded || phase != mmEventPhaseAfter || ++added != 2) return;
        CComPtr<typename TypeParam::Document> exported;
        if (SUCCEEDED(this->app->get_ActiveDocument(&exported)) && exported) exported->Close();
    });
    const HRESULT hr = this->adapter->FileExport(VARIANT_FALSE);
    watch.Stop();
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(std::string::npos, this->TakeErrorText().find("could not be written")) << "the user is told";
    EXPECT_EQ(1, this->MapCount()) << "the export's map is gone, the user's stays";
}

// A refresh towards MindManager, with the program's progress window stepped a topic a step, writes
// each topic as the program's own edits write it, whether the
// topic takes the task in one put of its XML text (a caption, font, percent complete, the group's
// attributes) or value by value (a note, a date, a value XML cannot carry): the same caption, font,
// colours, task data, link and custom attributes, below the central topic and further down.
TYPED_TEST_P(MmSync, ARefreshWritesEveryTopicAsTheProgramsEditsWriteIt)
{
    // Fonts travel as MindManager's own, or (version 5) as attributes of the group.
    for (const bool syncFont : {true, false}) {
        SCOPED_TRACE(syncFont ? "fonts travel" : "fonts do not travel as MindManager's");
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicKey, u"SyncFont", syncFont));
        auto map = this->AddMap(u"Map");
        ASSERT_EQ(S_OK, this->ConnectInStep());
        const LONG root = IdOf(this->Root(0));
        const auto attribute = [](ITask* task, const char16_t* name, const std::u16string& value) {
            CComPtr<ITaskAttributes> named;
            ASSERT_EQ(S_OK, task->get_Attributes(&named));
            named->SetAttribute(CComBSTR(name), CComBSTR(value));
        };
        std::vector<CComPtr<ITask>> tasks;
        const auto add = [&](LONG parent, const char16_t* name) {
            tasks.push_back(this->AddTask(parent, name));
            return tasks.back();
        };
        add(root, u"Plain");
        add(IdOf(tasks.back()), u"Plain's child");
        const auto numbers = add(root, u"Numbers & <marks>");
        numbers->put_PercentComplete(30);
        numbers->put_DurationUnit(static_cast<BNDurationUnit>(0));
        numbers->put_PenWidth(5);
        numbers->SetHyperlink(CComBSTR(u""), CComBSTR(u"Site"), CComBSTR(u""));
        attribute(numbers, u"Alarm", u"one line\nnext \"quoted\" <b> & \ttab");
        const auto font = add(root, u"Font");
        font->SetFontConverted(CComBSTR(u"Times"), 14, 0x00CCBBAA, 0x00332211, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE,
                               200);
        font->put_StrikeOut(VARIANT_TRUE);
        add(IdOf(font), u"Font's child");
        attribute(add(root, u"Control"), u"Odd", std::u16string(u"a") + char16_t(1) + u"b");
        const auto note = add(root, u"Note");
        CComPtr<ITaskNote> taskNote;
        ASSERT_EQ(S_OK, note->get_Note(&taskNote));
        taskNote->put_Notes(CComBSTR(u"{\\rtf1 the note}"));
        note->put_StartDate(46000.5);
        for (const auto& task : tasks)
            ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(task)));

        // Every topic below the central one, depth first, with what travels (the GUIDs aside).
        struct Written {
            std::u16string text, notes;
            mm::MapTask task;
            mm::MapFont font;
            mm::MapColor fill, textColor;
            bool link = false;
            std::u16string address;
            std::map<std::u16string, std::u16string> attributes;
            bool operator==(const Written&) const = default;
        };
        const auto written = [&] {
            std::vector<Written> all;
            std::vector<const mm::MapTopic*> pending;
            const auto& top = this->StateOf(map).doc.central().children();
            for (auto it = top.rbegin(); it != top.rend(); ++it) pending.push_back(it->get());
            while (!pending.empty()) {
                const mm::MapTopic& t = *pending.back();
                pending.pop_back();
                Written w{t.text, t.notesRtf, t.task, t.font, t.fill, t.textColor, t.hyperlink.present, t.hyperlink.address, {}};
                for (const auto& group : t.attributes)
                    for (const auto& [name, value] : group.values)
                        if (name != u"GuidCopy") w.attributes[group.name + u"/" + name] = value;
                // Made here: "" in version 6, the topic's own GUID in version 5.
                EXPECT_EQ(Group(t, u"GuidCopy"), TypeParam::number == 6 ? std::u16string() : t.guid);
                all.push_back(std::move(w));
                for (auto it = t.children().rbegin(); it != t.children().rend(); ++it) pending.push_back(it->get());
            }
            return all;
        };
        const std::vector<Written> before = written();
        ASSERT_EQ(tasks.size(), before.size());
        if (syncFont) {
            EXPECT_EQ(u"Times", before[3].font.name) << "the font travels";
        } else if constexpr (TypeParam::number == 5) {
            EXPECT_EQ(u"Times", before[3].attributes.at(u"Brennic/FontName")) << "the font travels in the group";
        }
        EXPECT_EQ(30, before[2].task.complete);
        this->host->ClearRecorded();
        ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
        // The program's window shows the progress over the topics below the central one.
        EXPECT_EQ(std::vector<LONG>{LONG(tasks.size())}, this->host->Recorded().showProgress);
        EXPECT_EQ(LONG(tasks.size()), this->host->Recorded().progressSteps);
        EXPECT_EQ(1, this->host->Recorded().hideProgress);
        const std::vector<Written> after = written();
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(before[i] == after[i]) << "topic " << i << ": " << bn::com::utf16ToUtf8(after[i].text);
        // Tied to the new topics: an edit reaches them.
        ASSERT_EQ(S_OK, this->Rename(tasks[1], u"Renamed"));
        EXPECT_EQ("Renamed", TextOf(Sub(Sub(Central(map), 1), 1)));
        this->hostSupport->DisconnectFromHostApp();
        ASSERT_EQ(S_OK, map->Close());
        this->host->DeleteContents();
    }
}

REGISTER_TYPED_TEST_SUITE_P(MmSync, EachOpenMapIsARootTopicOrTheActiveMapIsTheDocument, OneMapNamesTheDocument,
                            EditsInMindManagerReachTheTree, DragAndDropMovesTheTask,
                            TheProgramsEditsReachTheMapsWithoutAnEcho, MovesWithinAMapAndToTheRootLevel,
                            MovesBetweenMaps, AnExportWhileInStepTakesNothingBack, DescriptionLinesBecomeSpaces,
                            SendToImportsTheSelectionOnce, RefreshTowardsMindManagerRebuildsEveryMapInPlace,
                            RelationshipsOutliveARebuildOfTheMap, ARefreshAfterSendToKeepsTheLinksOfTheSentTopics,
                            ASaveAsAfterSendToKeepsTheLinksBetweenTheSentTopics,
                            AMapDeeperThanADocumentTakesIsRefusedBeforeTheTreeIsCleared, PhasesAndWaitingTopics,
                            AnEditInMindManagerKeepsTheLinkNameAndThePenWidth,
                            MovingASubtaskToTheRootLevelKeepsItsProperties, ATopicThatCannotBeWrittenFailsTheExport,
                            ARefreshWritesEveryTopicAsTheProgramsEditsWriteIt);

} // namespace bn::test
