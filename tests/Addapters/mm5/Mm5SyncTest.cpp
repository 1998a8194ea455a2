// The adapter in step with the stand-in's object model (version 5) in this process, around a headless
// host: the imports when the link is made, MindManager's edits reaching the tree, the program's edits
// reaching the maps (the test calls the adapter's task events as the program fires them), send-to,
// and events as MindManager hands them to the adapter.
#include "Mm5StandIn.h"

#include "Addapters/mm5/MindManagerAdapter.h"

namespace bn::test
{
namespace
{

using Mm5Sync = Mm5StandInTest;

TEST_F(Mm5Sync, EachOpenMapIsARootTopicOrTheActiveMapIsTheDocument)
{
    CComPtr<IMm5Document> first = AddMap(u"First");
    AddSub(AddSub(Central(first), u"A"), u"A1");
    CComPtr<IMm5Document> second = AddMap(u"Second");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(2, RootCount());
    EXPECT_EQ("First", NameOf(Root(0)));
    EXPECT_EQ("Second", NameOf(Root(1)));
    ASSERT_EQ(1, ChildCount(Root(0)));
    EXPECT_EQ("A1", NameOf(Child(Child(Root(0), 0), 0)));

    // Closing a map in MindManager deletes its root topic, with an undo step.
    CComPtr<IMm5Document>(second)->Close();
    second = nullptr;
    ASSERT_EQ(1, RootCount());
    EXPECT_EQ("First", NameOf(Root(0)));

    // SyncOnlyOneMap missing from the registry: Refresh counts it as on and imports the active map.
    AddMap(u"Third")->Activate();
    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_FALSE));
    ASSERT_EQ(1, RootCount());
    EXPECT_EQ("Third", NameOf(Root(0)));
    // With one map, closing it leaves its root topic.
    MapAt(2)->Close();
    EXPECT_EQ(1, RootCount());
}

TEST_F(Mm5Sync, OneMapNamesTheDocument)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    const CComPtr<IBNAdapter> oneMap = NewAdapter();
    CComPtr<IMm5Document> first = AddMap(u"First");
    AddMap(u"Second");
    first->Activate();
    ASSERT_EQ(S_OK, ConnectInStep(oneMap));
    ASSERT_EQ(1, RootCount());
    EXPECT_EQ("First", NameOf(Root(0)));
    CComBSTR name;
    host->Properties().get_Name(&name);
    EXPECT_EQ("First", name.toUtf8());
    Central(first)->put_Text(CComBSTR(u"Renamed"));
    name.Empty();
    host->Properties().get_Name(&name);
    EXPECT_EQ("Renamed", name.toUtf8()) << "the central topic names the document";
    EXPECT_EQ("Renamed", NameOf(Root(0)));
}

TEST_F(Mm5Sync, EditsInMindManagerReachTheTree)
{
    CComPtr<IMm5Document> map = AddMap(u"Map");
    ASSERT_EQ(S_OK, ConnectInStep());
    ASSERT_EQ(1, RootCount());
    const CComPtr<ITask> root = Root(0);

    CComPtr<IMm5Topic> added = AddSub(Central(map), u"New");
    ASSERT_EQ(1, ChildCount(root));
    EXPECT_EQ("New", NameOf(Child(root, 0)));
    added->put_Text(CComBSTR(u"Renamed"));
    EXPECT_EQ("Renamed", NameOf(Child(root, 0)));
    AddSub(added, u"Deeper");
    ASSERT_EQ(1, ChildCount(Child(root, 0)));
    EXPECT_EQ("Deeper", NameOf(Child(Child(root, 0), 0)));

    // A copy pasted in MindManager is a task of its own and carries its own GUID as GuidCopy.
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
    EXPECT_EQ(1, ChildCount(Child(root, 1))) << "the pasted branch comes in once";
    const CComPtr<IMm5Topic> pasted = Sub(Central(map), 2);
    CComBSTR guid;
    pasted->get_Guid(&guid);
    EXPECT_EQ(std::u16string(guid.view()), mmobj::GetAttribute(pasted.p, CComBSTR(u"Brennic"), u"GuidCopy"));

    ASSERT_EQ(S_OK, added->Delete());
    ASSERT_EQ(1, ChildCount(root));
}

TEST_F(Mm5Sync, TheProgramsEditsReachTheMapsWithoutAnEcho)
{
    CComPtr<IMm5Document> map = AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, ConnectInStep());
    const CComPtr<ITask> root = Root(0);
    const CComPtr<ITask> a = Child(root, 0);

    a->put_Name(CComBSTR(u"A renamed"));
    a->put_PercentComplete(40);
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(a)));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ(1, ChildCount(root)) << "the topic's own change events did not come back";

    CComPtr<ITask> added;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(IdOf(a), -1, CComBSTR(u"Below A"), &added));
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(added)));
    ASSERT_EQ(1, SubCount(Sub(Central(map), 1)));
    EXPECT_EQ("Below A", TextOf(Sub(Sub(Central(map), 1), 1)));
    EXPECT_EQ(1, ChildCount(a)) << "no echo of the new topic";

    // A new root task: a new map; deleting it closes that map without deleting the task again.
    CComPtr<ITask> newRoot;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(0, -1, CComBSTR(u"Own map"), &newRoot));
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(newRoot)));
    ASSERT_EQ(2, MapCount());
    EXPECT_EQ("Own map", TextOf(Central(MapAt(2))));
    ASSERT_EQ(S_OK, adapter->TaskDelete(IdOf(newRoot)));
    EXPECT_EQ(1, MapCount());
    EXPECT_EQ(2, RootCount()) << "the program deletes the task itself";
    ASSERT_EQ(S_OK, host->Tree()->DeleteTask(IdOf(newRoot)));

    ASSERT_EQ(S_OK, adapter->TaskDelete(IdOf(added)));
    EXPECT_EQ(0, SubCount(Sub(Central(map), 1)));

    // Moves within the map and to a map of its own.
    CComPtr<ITask> b;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(IdOf(root), -1, CComBSTR(u"B"), &b));
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(b)));
    CComPtr<ITask> b1;
    ASSERT_EQ(S_OK, host->Tree()->AddTask(IdOf(b), -1, CComBSTR(u"B1"), &b1));
    ASSERT_EQ(S_OK, adapter->TaskNew(IdOf(b1)));
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(b), IdOf(root), 0));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(b)));
    EXPECT_EQ("B", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ("A renamed", TextOf(Sub(Central(map), 2)));
    ASSERT_EQ(S_OK, host->Tree()->MoveTask(IdOf(b), 0, -1));
    ASSERT_EQ(S_OK, adapter->TaskMove(IdOf(b)));
    ASSERT_EQ(2, MapCount());
    EXPECT_EQ("B", TextOf(Central(MapAt(2))));
    ASSERT_EQ(1, SubCount(Central(MapAt(2))));
    EXPECT_EQ("B1", TextOf(Sub(Central(MapAt(2)), 1)));
    EXPECT_EQ(1, SubCount(Central(map)));
    ASSERT_EQ(1, ChildCount(b)) << "the moved task keeps its subtask";
    b1->put_Name(CComBSTR(u"B1 renamed"));
    ASSERT_EQ(S_OK, adapter->TaskUpdate(IdOf(b1))) << "the moved subtask is tied to its new topic";
    EXPECT_EQ("B1 renamed", TextOf(Sub(Central(MapAt(2)), 1)));

    // Refresh towards MindManager rebuilds the maps in place and closes none.
    a->put_Name(CComBSTR(u"A again"));
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ(2, MapCount());
    EXPECT_EQ("A again", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ(3, RootCount() + ChildCount(Root(0)));

    ASSERT_EQ(S_OK, adapter->SyncEvents(VARIANT_FALSE));
    EXPECT_EQ(S_FALSE, adapter->TaskUpdate(IdOf(a)));
}

TEST_F(Mm5Sync, SendToImportsTheSelectionOnce)
{
    CComPtr<IMm5Document> map = AddMap(u"Map");
    const CComPtr<IMm5Topic> a = AddSub(Central(map), u"A");
    const CComPtr<IMm5Topic> a1 = AddSub(a, u"A1");
    AddSub(Central(map), u"B");
    ASSERT_EQ(S_OK, mmobj::SetAttribute(a.p, CComBSTR(u"Brennic"), u"Filtered", u"TRUE"));
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(S_OK, map->get_Selection(&selection));
    selection->RemoveAll();
    selection->Add(a1);
    selection->Add(a);
    ASSERT_EQ(S_OK, SendTo());
    ASSERT_EQ(1, RootCount()) << "the subtopic comes with its selected parent only";
    EXPECT_EQ("A", NameOf(Root(0)));
    ASSERT_EQ(1, ChildCount(Root(0)));
    EXPECT_EQ(u"TRUE", mmobj::GetAttribute(a1.p, CComBSTR(u"Brennic"), u"Filtered")) << "the mark passes down";
    EXPECT_EQ(0, host->Recorded().onlyOneRoot);

    // Edited in the program, the topics go back into the map they came from.
    Root(0)->put_Name(CComBSTR(u"A edited"));
    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_FALSE));
    ASSERT_EQ(2, SubCount(Central(map)));
    EXPECT_EQ("B", TextOf(Sub(Central(map), 1)));
    EXPECT_EQ("A edited", TextOf(Sub(Central(map), 2)));
    ASSERT_EQ(S_OK, adapter->Refresh(VARIANT_FALSE));
    EXPECT_EQ(2, SubCount(Central(map))) << "a second refresh rewrites the same topic";

    selection->RemoveAll();
    selection->Add(Central(map));
    const CComPtr<IBNAdapter> other = NewAdapter();
    CComPtr<IHostAppSupport> link;
    other.QueryInterface(&link);
    ASSERT_EQ(S_OK, link->ConnectToHostApp(app, CComBSTR(kMm5Host), VARIANT_TRUE));
    EXPECT_EQ(1, host->Recorded().onlyOneRoot) << "the central topic is the whole map";
    EXPECT_EQ("Map", NameOf(Root(0)));
}

// The handlers as MindManager calls them, on an adapter made here so the test can reach them.
class Mm5Events : public Mm5StandInTest
{
  protected:
    void SetUp() override
    {
        Mm5StandInTest::SetUp();
        ASSERT_EQ(S_OK, bn::com::createObject(&own));
        own->Connect(host);
    }
    void TearDown() override
    {
        if (own) {
            own->DisconnectFromHostApp();
            own->Disconnect();
        }
        own = nullptr;
        Mm5StandInTest::TearDown();
    }
    void Event(LONG flag, SHORT phase, IMm5Topic* topic)
    {
        VARIANT extra{};
        own->OnTopicEvent(flag, phase, topic, &extra);
    }
    CComPtr<MindManagerAdapter> own;
};

TEST_F(Mm5Events, PhasesAndWaitingTopics)
{
    CComPtr<IMm5Document> map = AddMap(u"Map");
    ASSERT_EQ(S_OK, own->ConnectToHostApp(app, CComBSTR(kMm5Host), VARIANT_FALSE));
    ASSERT_EQ(1, RootCount());
    // Built while the adapter hears nothing, then announced by hand.
    ASSERT_EQ(S_OK, own->SyncEvents(VARIANT_FALSE));
    const CComPtr<IMm5Topic> parent = AddSub(Central(map), u"Parent");
    const CComPtr<IMm5Topic> child = AddSub(parent, u"Child");
    ASSERT_EQ(S_OK, own->SyncEvents(VARIANT_TRUE));
    ASSERT_EQ(0, ChildCount(Root(0)));

    Event(1, 1, parent); // an add before it happened
    Event(2, 2, parent); // a delete after it happened
    EXPECT_EQ(0, ChildCount(Root(0)));

    Event(1, 2, child); // its parent has no task yet: it waits
    EXPECT_EQ(0, ChildCount(Root(0)));
    Event(1, 2, parent);
    ASSERT_EQ(1, ChildCount(Root(0)));
    EXPECT_EQ("Parent", NameOf(Child(Root(0), 0)));
    ASSERT_EQ(1, ChildCount(Child(Root(0), 0))) << "the waiting child came in after it";
    EXPECT_EQ("Child", NameOf(Child(Child(Root(0), 0), 0)));

    // A move comes as a delete and an add: the children do not come twice.
    Event(2, 1, parent);
    EXPECT_EQ(0, ChildCount(Root(0)));
    Event(1, 2, parent);
    ASSERT_EQ(1, ChildCount(Root(0)));
    EXPECT_EQ(0, ChildCount(Child(Root(0), 0)));
}

} // namespace
} // namespace bn::test
