// Shared cases: the adapter in step with the stand-in's object model in this process, around a
// headless host: the imports when the link is made, MindManager's edits reaching the tree, the
// program's edits reaching the maps (the test calls the adapter's task events as the program fires
// them), moves, export while in step, send-to, refreshes, relationships, and events as MindManager
// hands them to the adapter. Included by one file of each adapter's test program, which
// instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"

#include "Addapters/mmcommon/MmEventWatch.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "standins/mindmanager/MapFixtures.h"
#include "common/AttachmentTempFolder.h"
#include "standins/mindmanager/MapNotes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bn::test
{

// What a topic carries of the program's values (the GUIDs and "GuidCopy" aside), for comparing what
// two ways of writing the same tasks give: the topic and every topic below it, depth first.
struct WrittenTopic {
    std::u16string text, notes;
    mm::MapTask task;
    mm::MapFont font;
    mm::MapColor fill, textColor;
    bool link = false;
    std::u16string address, arguments;
    std::map<std::u16string, std::u16string> attributes;
    bool operator==(const WrittenTopic&) const = default;
};

inline std::string Describe(const WrittenTopic& w)
{
    std::string out = bn::com::utf16ToUtf8(w.text) + " notes=" + bn::com::utf16ToUtf8(w.notes) +
                      " priority=" + std::to_string(w.task.priority) + " complete=" + std::to_string(w.task.complete) +
                      " hours=" + std::to_string(w.task.durationHours) + " unit=" + std::to_string(w.task.durationUnit) +
                      " start=" + std::to_string(w.task.start) + " due=" + std::to_string(w.task.due) +
                      " categories=" + bn::com::utf16ToUtf8(w.task.categories) +
                      " resources=" + bn::com::utf16ToUtf8(w.task.resources) + " font=" + bn::com::utf16ToUtf8(w.font.name) +
                      " " + std::to_string(w.font.size) + (w.font.bold ? " bold" : "") + (w.font.italic ? " italic" : "") +
                      (w.font.underline ? " underline" : "") + (w.font.strikeOut ? " struck" : "");
    for (const auto& [what, c] : {std::pair{" fill=", w.fill}, std::pair{" text colour=", w.textColor}})
        out += what + std::to_string(c.alpha) + "/" + std::to_string(c.red) + "/" + std::to_string(c.green) + "/" +
               std::to_string(c.blue);
    out += std::string(" link=") + (w.link ? "yes " : "no ") + bn::com::utf16ToUtf8(w.address) + " " +
           bn::com::utf16ToUtf8(w.arguments);
    for (const auto& [name, value] : w.attributes)
        out += " " + bn::com::utf16ToUtf8(name) + "=" + bn::com::utf16ToUtf8(value);
    return out;
}

// `withTop`: the topic itself first. Only the adapter's group travels, and of it no pair beyond its
// "CountOfAttributes".
inline std::vector<WrittenTopic> WrittenBelow(const mm::MapTopic& top, bool withTop)
{
    std::vector<WrittenTopic> all;
    std::vector<const mm::MapTopic*> pending;
    if (withTop) {
        pending.push_back(&top);
    } else {
        for (auto it = top.children().rbegin(); it != top.children().rend(); ++it) pending.push_back(it->get());
    }
    while (!pending.empty()) {
        const mm::MapTopic& t = *pending.back();
        pending.pop_back();
        // The notes as clients read them: a map MindManager wrote holds its own (XHTML).
        WrittenTopic w{t.text,      mm::notesRtfOf(t),   t.task, t.font, t.fill, t.textColor, t.hyperlink.present,
                       t.hyperlink.address, t.hyperlink.arguments, {}};
        for (const auto& group : t.attributes) {
            if (group.name != u"Brennic") continue;
            long count = -1;
            for (const auto& [name, value] : group.values)
                if (name == u"CountOfAttributes") count = std::stol(bn::com::utf16ToUtf8(value));
            const auto stale = [count](const std::u16string& name) {
                for (const std::u16string_view stem : {std::u16string_view(u"NameOfAttribute"), std::u16string_view(u"ValueOfAttribute")})
                    if (name.starts_with(stem) && std::stol(bn::com::utf16ToUtf8(name.substr(stem.size()))) >= count)
                        return true;
                return false;
            };
            for (const auto& [name, value] : group.values)
                if (name != u"GuidCopy" && !stale(name)) w.attributes[group.name + u"/" + name] = value;
        }
        all.push_back(std::move(w));
        for (auto it = t.children().rbegin(); it != t.children().rend(); ++it) pending.push_back(it->get());
    }
    return all;
}

template <class Version> class MmSync : public MmStandInTest<Version>
{
  protected:
    // Exports the program's tree into a map of its own (a whole write, as a rebuild writes it) and
    // expects `refreshed`, the topics of each of the maps in step, to hold topic for topic what that
    // write gives its root task.
    void ExpectWhatAWholeWriteGives(const std::vector<std::vector<WrittenTopic>>& refreshed)
    {
        const LONG maps = LONG(refreshed.size());
        ASSERT_EQ(S_OK, this->adapter->FileExport(VARIANT_FALSE)) << this->TakeErrorText();
        ASSERT_EQ(maps + 1, this->MapCount());
        const mm::MapTopic& exported = this->StateOf(this->MapAt(maps + 1)).doc.central();
        for (LONG m = 0; m < maps; ++m) {
            SCOPED_TRACE(m);
            // Version 6 writes a root task below the export's central topic; version 5 writes a single
            // one into it.
            const mm::MapTopic& whole =
                maps == 1 && Version::number == 5 ? exported : *exported.children().at(size_t(m));
            const std::vector<WrittenTopic> expected = WrittenBelow(whole, true);
            const std::vector<WrittenTopic>& got = refreshed[size_t(m)];
            EXPECT_EQ(expected.size(), got.size());
            for (size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
                WrittenTopic have = got[i];
                // Version 5 knows no strike-out: a whole write has none, where a refresh leaves
                // MindManager's as it was.
                if (Version::number == 5) have.font.strikeOut = expected[i].font.strikeOut;
                EXPECT_TRUE(expected[i] == have)
                    << "refreshed: " << Describe(got[i]) << "\nwritten whole: " << Describe(expected[i]);
            }
        }
    }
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

// Percent complete left unset in MindManager (-1), at 0 and at a value: each stays what it is through
// the import, an edit there, a refresh from MindManager, a refresh towards MindManager of tasks that
// took each other's values, and the program's edits.
TYPED_TEST_P(MmSync, PercentCompleteNotSetStaysNotSetBothWays)
{
    const std::vector<LONG> cases{-1, 0, 60};
    auto map = this->AddMap(u"Map");
    std::vector<CComPtr<typename TypeParam::Topic>> topics;
    for (LONG percent : cases) {
        topics.push_back(AddSub(Central(map), u"T"));
        CComPtr<IMmTask> info;
        ASSERT_EQ(S_OK, topics.back()->get_Task(&info));
        ASSERT_EQ(S_OK, info->put_Complete(percent));
    }
    const auto inProgram = [&] {
        std::vector<LONG> percents;
        for (size_t i = 0; i < cases.size(); ++i) {
            LONG percent = -2;
            Child(this->Root(0), LONG(i))->get_PercentComplete(&percent);
            percents.push_back(percent);
        }
        return percents;
    };
    const auto inMindManager = [&] {
        std::vector<LONG> percents;
        for (const auto& topic : topics) {
            CComPtr<IMmTask> info;
            LONG percent = -2;
            if (SUCCEEDED(topic->get_Task(&info))) info->get_Complete(&percent);
            percents.push_back(percent);
        }
        return percents;
    };
    ASSERT_EQ(S_OK, this->ConnectInStep());
    EXPECT_EQ(cases, inProgram()) << "import";
    topics[0]->put_Text(CComBSTR(u"Edited"));
    EXPECT_EQ(cases, inProgram()) << "an edit in MindManager";
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_FALSE));
    EXPECT_EQ(cases, inProgram()) << "refresh from MindManager";

    const std::vector<LONG> rotated{cases[1], cases[2], cases[0]};
    for (size_t i = 0; i < cases.size(); ++i)
        Child(this->Root(0), LONG(i))->put_PercentComplete(rotated[i]);
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ(rotated, inMindManager()) << "refresh towards MindManager";
    for (size_t i = 0; i < cases.size(); ++i) {
        const CComPtr<ITask> task = Child(this->Root(0), LONG(i));
        task->put_PercentComplete(cases[i]);
        task->AddModifyMask(BNUpdateTask);
        ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(task)));
    }
    EXPECT_EQ(cases, inMindManager()) << "the program's edits";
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

    // Edited in the program, the topics go back into the map they came from, in place.
    this->Root(0)->put_Name(CComBSTR(u"A edited"));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ((std::vector<std::string>{"A edited", "B"}), SubTexts(Central(map)));
    EXPECT_EQ(GuidOf(a), GuidOf(Sub(Central(map), 1)));
    EXPECT_EQ(1, SubCount(Sub(Central(map), 1)));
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

// The ink of a caption the program writes into a map takes the prefixes the map binds MindManager's
// namespaces to, or its default namespace: the map opens again with it, and a caption that becomes
// text takes it out.
TYPED_TEST_P(MmSync, CaptionInkIsWrittenUnderTheMapsOwnPrefixes)
{
    for (const topicxml::NamespaceForm& form : topicxml::kNamespaceForms) {
        SCOPED_TRACE(form.what);
        const std::string path = this->PathOf("ink.mmap"), saved = this->PathOf("ink-saved.mmap");
        std::filesystem::remove(path);
        ASSERT_TRUE(mm::testing::writeZip(
            path, {{"Document.xml",
                    topicxml::mapInForm(form, com::utf8ToUtf16(mm::testing::oid(1)),
                                        u"<ap:SubTopics><ap:Topic OId=\"" + com::utf8ToUtf16(mm::testing::oid(2)) +
                                            u"\"><ap:Text PlainText=\"\"/><ap:InkGroup><ap:InkData><cor:Base64>OLD"
                                            u"</cor:Base64></ap:InkData></ap:InkGroup></ap:Topic></ap:SubTopics>")}}));
        const auto open = [&](const std::string& file) {
            CComPtr<IDispatch> map;
            EXPECT_EQ(S_OK,
                      this->documents->Open(CComBSTR(com::utf8ToUtf16(file)), CComBSTR(u""), VARIANT_FALSE, &map));
            EXPECT_EQ(S_OK, this->ConnectInStep());
            return mmobj::As<typename TypeParam::Document>(map);
        };
        auto map = open(path);
        ASSERT_TRUE(map);
        CComPtr<ITask> task = Child(this->Root(0), 0);
        ASSERT_TRUE(task);
        EXPECT_EQ("OLD", CaptionInkOf(task));

        task->put_TabletData(CComBSTR(u"NEW"));
        task->AddModifyMask(BNUpdateTabletCaption);
        ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(task)));
        std::filesystem::remove(saved);
        ASSERT_EQ(S_OK, map->SaveAs(CComBSTR(com::utf8ToUtf16(saved)), 0));
        this->StartAgain();
        map = open(saved);
        ASSERT_TRUE(map);
        task = Child(this->Root(0), 0);
        ASSERT_TRUE(task);
        EXPECT_EQ("NEW", CaptionInkOf(task));

        task->put_IsTabletTask(VARIANT_FALSE);
        task->put_Name(CComBSTR(u"Typed"));
        task->AddModifyMask(BNUpdateCaption | BNUpdateTabletCaption);
        ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(task)));
        CComBSTR xml;
        ASSERT_EQ(S_OK, Sub(Central(map), 1)->get_Xml(&xml));
        TopicInk ink;
        ReadInkXml(xml.view(), true, ink);
        EXPECT_FALSE(ink.isTablet) << xml.toUtf8();
        this->StartAgain();
    }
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

// A lock set in the program reaches its topic in step, an edit made in MindManager keeps it, and a
// lock taken back whole (an undone lock) leaves no lock on the topic to come back.
TYPED_TEST_P(MmSync, ALockReachesTheTopicInStepAndStays)
{
    auto map = this->AddMap(u"Map");
    AddSub(Central(map), u"A");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const CComPtr<ITask> a = Child(this->Root(0), 0);
    const auto update = [&](VARIANT_BOOL locked, const char16_t* password) {
        ASSERT_EQ(S_OK, a->SetLockInfo(locked, locked, CComBSTR(password)));
        a->AddModifyMask(BNUpdateTask);
        ASSERT_EQ(S_OK, this->adapter->TaskUpdate(IdOf(a)));
    };
    update(VARIANT_TRUE, u"secret");
    CComBSTR stored;
    a->GetLockInfo(nullptr, nullptr, &stored);
    EXPECT_EQ("TRUE", Attribute(Sub(Central(map), 1), u"TaskLocked"));
    EXPECT_EQ("TRUE", Attribute(Sub(Central(map), 1), u"TaskNotesLocked"));
    EXPECT_EQ(stored.toUtf8(), Attribute(Sub(Central(map), 1), u"LockPassword"));

    Sub(Central(map), 1)->put_Text(CComBSTR(u"Renamed in MindManager"));
    ASSERT_EQ("Renamed in MindManager", NameOf(a));
    VARIANT_BOOL locked = VARIANT_FALSE, notesLocked = VARIANT_FALSE;
    CComBSTR password;
    a->GetLockInfo(&locked, &notesLocked, &password);
    EXPECT_EQ(VARIANT_TRUE, locked);
    EXPECT_EQ(VARIANT_TRUE, notesLocked);
    EXPECT_EQ(stored.toUtf8(), password.toUtf8());

    update(VARIANT_FALSE, u"");
    EXPECT_EQ("FALSE", Attribute(Sub(Central(map), 1), u"TaskLocked"));
    EXPECT_EQ("", Attribute(Sub(Central(map), 1), u"LockPassword"));
    Sub(Central(map), 1)->put_Text(CComBSTR(u"Again"));
    a->GetLockInfo(&locked, nullptr, nullptr);
    EXPECT_EQ(VARIANT_FALSE, locked);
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
        ASSERT_EQ(S_OK, add(root, u"Locked")->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, CComBSTR(u"secret")));
        const auto note = add(root, u"Note");
        CComPtr<ITaskNote> taskNote;
        ASSERT_EQ(S_OK, note->get_Note(&taskNote));
        taskNote->put_Notes(CComBSTR(u"{\\rtf1 the note}"));
        note->put_StartDate(46000.5);
        for (const auto& task : tasks)
            ASSERT_EQ(S_OK, this->adapter->TaskNew(IdOf(task)));

        // Every topic below the central one, depth first, with what travels (the GUIDs aside).
        const auto written = [&] {
            const mm::MapTopic& central = this->StateOf(map).doc.central();
            std::vector<const mm::MapTopic*> pending;
            for (auto it = central.children().rbegin(); it != central.children().rend(); ++it) pending.push_back(it->get());
            while (!pending.empty()) {
                const mm::MapTopic& t = *pending.back();
                pending.pop_back();
                // Made here: "" in version 6, the topic's own GUID in version 5.
                EXPECT_EQ(Group(t, u"GuidCopy"), TypeParam::number == 6 ? std::u16string() : t.guid);
                for (auto it = t.children().rbegin(); it != t.children().rend(); ++it) pending.push_back(it->get());
            }
            return WrittenBelow(central, false);
        };
        const std::vector<WrittenTopic> before = written();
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
        const std::vector<WrittenTopic> after = written();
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

// The first refresh towards MindManager after the program took in a map MindManager made (none of the
// adapter's values on its topics; in version 6 the import's "GuidCopy" alone) gives every topic what
// a whole write of the same tree gives, whether the topic is a caption alone, holds task data, a note,
// a link, a font of its own or another owner's group (which stays); its topics keep their GUIDs.
TYPED_TEST_P(MmSync, AFirstRefreshOfAMapMindManagerMadeGivesWhatAWholeWriteGives)
{
    auto map = this->AddMap(u"Made");
    auto a = AddSub(Central(map), u"Plain & <marked>");
    AddSub(AddSub(a, u"Child"), u"Grandchild");
    auto task = AddSub(Central(map), u"Task data");
    auto note = AddSub(Central(map), u"Note");
    auto link = AddSub(Central(map), u"Link");
    auto font = AddSub(Central(map), u"Font");
    {
        CComPtr<IMmTask> info;
        ASSERT_EQ(S_OK, task->get_Task(&info));
        info->put_Priority(2);
        info->put_Complete(40);
        CComPtr<IMmNotes> notes;
        ASSERT_EQ(S_OK, note->get_Notes(&notes));
        notes->put_Rtf(CComBSTR(u"{\\rtf1 a note}"));
        CComPtr<IMmHyperlink> added;
        ASSERT_EQ(S_OK, link->AddHyperlink(CComBSTR(u"https://example.org/l"), &added));
        CComPtr<IMmFont> f;
        ASSERT_EQ(S_OK, font->get_Font(&f));
        f->put_Name(CComBSTR(u"Courier"));
        f->put_Bold(VARIANT_TRUE);
        ASSERT_EQ(S_OK, mmobj::SetAttribute(a.p, CComBSTR(u"Other"), u"Mark", u"kept"));
        ASSERT_EQ(S_OK, mmobj::SetAttribute(task.p, CComBSTR(u"Other"), u"Mark", u"kept too"));
    }
    std::vector<std::u16string> guids;
    for (const auto& t : {a, task, note, link, font}) guids.push_back(GuidOf(t));
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    for (LONG i = 0; i < LONG(guids.size()); ++i)
        EXPECT_EQ(guids[size_t(i)], GuidOf(Sub(Central(map), i + 1))) << "the topics stay";
    EXPECT_EQ(u"kept", mmobj::GetAttribute(Sub(Central(map), 1).p, CComBSTR(u"Other"), u"Mark").value_or(u""));
    EXPECT_EQ(u"kept too", mmobj::GetAttribute(Sub(Central(map), 2).p, CComBSTR(u"Other"), u"Mark").value_or(u""));
    this->ExpectWhatAWholeWriteGives({WrittenBelow(this->StateOf(map).doc.central(), true)});
}

// Real maps that MindManager wrote, from a folder of your own (BN_REAL_MMAP_DIR), each on its own
// (copies of one map hold the same topic GUIDs): taken in, then refreshed towards MindManager in
// place, each topic holds what a whole write of the same tree gives.
TYPED_TEST_P(MmSync, RealMapsRefreshedInPlaceHoldWhatAWholeWriteGives)
{
    const std::optional<std::vector<std::string>> paths = RealMapPaths();
    if (!paths) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    int compared = 0;
    for (const std::string& path : *paths) {
        SCOPED_TRACE(path);
        CComPtr<IDispatch> opened;
        // A map protected with a password does not open; the stand-in's own tests say why.
        if (FAILED(this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE,
                                         &opened))) {
            this->TakeErrorText();
            continue;
        }
        ASSERT_EQ(S_OK, this->ConnectInStep()) << this->TakeErrorText();
        ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE)) << this->TakeErrorText();
        ASSERT_EQ(1, this->MapCount()) << "refreshed in place";
        ASSERT_NO_FATAL_FAILURE(
            this->ExpectWhatAWholeWriteGives({WrittenBelow(this->StateOf(this->MapAt(1)).doc.central(), true)}));
        ++compared;
        ASSERT_NO_FATAL_FAILURE(this->StartAgain());
    }
    EXPECT_GT(compared, 0) << "no map of BN_REAL_MMAP_DIR opened";
}

// A refresh towards MindManager after the program changed its tree in every way while its events were
// off (values of every kind, tasks added, deleted, moved, reordered and, with a map per root task,
// moved to another map) gives every topic what a whole write of the same tree gives (an export,
// which writes it as the rebuild did), in one map and with a map per root. The topics that stay keep
// their GUIDs and the links between them, the links of a branch moved to another map go with it, and
// a second refresh changes nothing in MindManager.
TYPED_TEST_P(MmSync, ARefreshInPlaceGivesWhatAWholeWriteGives)
{
    using Events = typename TypeParam::Events;
    // A map per root task first: the adapter keeps the switch a refresh read until the next refresh.
    for (const bool oneMap : {false, true}) {
        SCOPED_TRACE(oneMap ? "one map" : "a map per root task");
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
        auto first = this->AddMap(u"First");
        auto a = AddSub(Central(first), u"A");
        auto a1 = AddSub(a, u"A1");
        auto a2 = AddSub(a, u"A2");
        auto b = AddSub(Central(first), u"B");
        auto b1 = AddSub(b, u"B1");
        auto c = AddSub(Central(first), u"C");
        auto c1 = AddSub(c, u"C1");
        AddSub(AddSub(Central(first), u"D"), u"D1");
        Relate(a1.p, b1.p, u"needs");
        Relate(c.p, c1.p, u"");
        {
            CComPtr<IMmTask> info;
            ASSERT_EQ(S_OK, a->get_Task(&info));
            info->put_Priority(2);
            info->put_Complete(10);
            CComPtr<IMmNotes> notes;
            ASSERT_EQ(S_OK, a->get_Notes(&notes));
            notes->put_Rtf(CComBSTR(u"{\\rtf1 old note}"));
            CComPtr<IMmHyperlink> link;
            ASSERT_EQ(S_OK, b->AddHyperlink(CComBSTR(u"https://example.org/b"), &link));
            // MindManager's own, which the program does not hold.
            ASSERT_EQ(S_OK, mmobj::SetAttribute(a.p, CComBSTR(u"Other"), u"Mark", u"kept"));
        }
        // One value of one kind changed a topic, each below E.
        using Edit = std::function<void(ITask*)>;
        const std::vector<Edit> edits{
            [](ITask* t) { t->put_Name(CComBSTR(u"caption")); },
            [](ITask* t) {
                CComPtr<ITaskNote> n;
                t->get_Note(&n);
                n->put_Notes(CComBSTR(u"{\\rtf1 a note}"));
            },
            [](ITask* t) { t->put_Priority(static_cast<BNPriority>(3)); },
            [](ITask* t) { t->put_PercentComplete(70); },
            [](ITask* t) { t->put_Resources(CComBSTR(u"Bob")); },
            [](ITask* t) { t->put_Categories(CComBSTR(u"Home")); },
            [](ITask* t) { t->put_StartDate(46001.125); },
            [](ITask* t) { t->put_EndDate(46002.0005); },
            [](ITask* t) {
                t->put_Duration(2);
                t->put_DurationUnit(static_cast<BNDurationUnit>(1));
            },
            [](ITask* t) { t->SetHyperlink(CComBSTR(u"https://example.org/e"), CComBSTR(u""), CComBSTR(u"")); },
            [](ITask* t) { t->SetHyperlink(CComBSTR(u"https://example.org/e1"), CComBSTR(u"Name"), CComBSTR(u"")); },
            [](ITask* t) { t->SetHyperlink(CComBSTR(u"https://example.org/e1"), CComBSTR(u""), CComBSTR(u"-y")); },
            [](ITask* t) { t->SetHyperlink(CComBSTR(u""), CComBSTR(u""), CComBSTR(u"")); },
            [](ITask* t) {
                t->SetFontConverted(CComBSTR(u"Courier"), 12, 0x00FF0000, 0x0000FF00, VARIANT_FALSE, VARIANT_TRUE,
                                    VARIANT_FALSE, 255);
            },
            [](ITask* t) { t->put_PenWidth(7); },
            [](ITask* t) {
                CComPtr<ITaskAttributes> a;
                t->get_Attributes(&a);
                a->SetAttribute(CComBSTR(u"Key"), CComBSTR(u"value"));
            },
            [](ITask* t) {
                CComPtr<ITaskNote> n;
                t->get_Note(&n);
                n->SetVectorGraphicsData(CComBSTR(u"AQID"));
            },
            [](ITask*) {}, // none
        };
        auto e = AddSub(Central(first), u"E");
        for (size_t i = 0; i < edits.size(); ++i) {
            auto each = AddSub(e, (u"e" + std::u16string(1, char16_t(u'a' + i))).c_str());
            if (i >= 10 && i <= 12) {
                // A link to change or take away.
                CComPtr<IMmHyperlink> link;
                ASSERT_EQ(S_OK, each->AddHyperlink(CComBSTR(u"https://example.org/e1"), &link));
            }
        }
        CComPtr<typename TypeParam::Document> second;
        if (!oneMap) AddSub(Central(second = this->AddMap(u"Second")), u"S1");
        first->Activate();
        ASSERT_EQ(S_OK, this->ConnectInStep());
        ASSERT_EQ(oneMap ? 1 : 2, this->RootCount());
        // Once in step, the topics hold the adapter's group too: each edit below is then the one
        // difference of its topic.
        ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
        const CComPtr<ITask> root = this->Root(0);
        const CComPtr<ITask> taskA = Child(root, 0), taskB = Child(root, 1), taskC = Child(root, 2), taskD = Child(root, 3);
        const CComPtr<ITask> taskA1 = Child(taskA, 0), taskA2 = Child(taskA, 1), taskB1 = Child(taskB, 0);
        const std::u16string guidA = GuidOf(a), guidA1 = GuidOf(a1), guidB1 = GuidOf(b1);

        ASSERT_EQ(S_OK, this->adapter->SyncEvents(VARIANT_FALSE));
        const CComPtr<ITask> taskE = Child(root, 4);
        ASSERT_EQ(LONG(edits.size()), ChildCount(taskE));
        for (size_t i = 0; i < edits.size(); ++i)
            edits[i](Child(taskE, LONG(i)));
        // Values of every kind on one topic.
        taskA->put_Name(CComBSTR(u"A renamed"));
        taskA->put_PercentComplete(40);
        taskA->put_Priority(static_cast<BNPriority>(5));
        taskA->put_Resources(CComBSTR(u"Ann"));
        taskA->put_Categories(CComBSTR(u"Work"));
        taskA->put_StartDate(46000.25);
        taskA->put_EndDate(46003.5);
        taskA->put_Duration(1.5);
        taskA->put_DurationUnit(static_cast<BNDurationUnit>(1));
        taskA->SetHyperlink(CComBSTR(u"https://example.org/a"), CComBSTR(u"Site"), CComBSTR(u"-x"));
        CComPtr<ITaskNote> note;
        ASSERT_EQ(S_OK, taskA->get_Note(&note));
        note->put_Notes(CComBSTR(u"{\\rtf1 new note}"));
        note->SetVectorGraphicsData(CComBSTR(u"AAEC"));
        CComPtr<ITaskAttributes> named;
        ASSERT_EQ(S_OK, taskA->get_Attributes(&named));
        named->SetAttribute(CComBSTR(u"Owner"), CComBSTR(u"Ann & <Bob>"));
        taskA1->SetFontConverted(CComBSTR(u"Times"), 14, 0x00CCBBAA, 0x00332211, VARIANT_TRUE, VARIANT_FALSE,
                                 VARIANT_TRUE, 200);
        taskA1->put_StrikeOut(VARIANT_TRUE);
        taskA1->put_PenWidth(5);
        taskB->SetHyperlink(CComBSTR(u""), CComBSTR(u""), CComBSTR(u""));
        taskB1->put_Name(CComBSTR(u"B1 renamed"));
        // Reordered, moved below a new task, deleted, added.
        ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskA2), IdOf(taskA), 0));
        const CComPtr<ITask> fresh = this->AddTask(IdOf(root), u"New", 1);
        this->AddTask(IdOf(fresh), u"New child");
        ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskB1), IdOf(fresh), 0));
        ASSERT_EQ(S_OK, this->host->Tree()->DeleteTask(IdOf(taskD)));
        this->AddTask(IdOf(taskA2), u"Below A2");
        if (!oneMap) {
            // To the other map, with its subtask and the link between them; and a root of its own.
            ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskC), IdOf(Child(this->Root(1), 0)), -1));
            this->AddTask(0, u"Third");
        }
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", oneMap));
        this->host->ClearRecorded();
        ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
        LONG tasks = 0;
        this->host->Tree()->get_CountTasks(&tasks);
        const LONG below = tasks - this->RootCount();
        EXPECT_EQ(std::vector<LONG>{below}, this->host->Recorded().showProgress);
        EXPECT_EQ(below, this->host->Recorded().progressSteps) << "a step a task below the central topics";

        // The maps as the refresh left them: a central topic a root task, in order.
        const LONG maps = oneMap ? 1 : 3;
        ASSERT_EQ(maps, this->MapCount());
        EXPECT_EQ(GuidOf(Central(first)), GuidOf(Central(this->MapAt(1))));
        std::vector<std::string> mainTopics{"A renamed", "New", "B"};
        if (oneMap) mainTopics.push_back("C");
        mainTopics.push_back("E");
        EXPECT_EQ(mainTopics, SubTexts(Central(first)));
        EXPECT_EQ(guidA, GuidOf(Sub(Central(first), 1))) << "a topic that stays keeps its GUID";
        EXPECT_EQ(u"kept", mmobj::GetAttribute(Sub(Central(first), 1).p, CComBSTR(u"Other"), u"Mark").value_or(u""))
            << "and what MindManager holds of it beside the program's values";
        EXPECT_EQ((std::vector<std::string>{"A2", "A1"}), SubTexts(Sub(Central(first), 1)));
        EXPECT_EQ(guidA1, GuidOf(Sub(Sub(Central(first), 1), 2)));
        EXPECT_EQ(guidB1, GuidOf(Sub(Sub(Central(first), 2), 1))) << "moved below the new topic, not made again";
        std::vector<std::string> links{"A1->B1 renamed:needs"};
        if (oneMap) links.push_back("C->C1:");
        EXPECT_EQ(links, RelationshipsOf(this->StateOf(first)));
        if (!oneMap) {
            EXPECT_EQ(std::vector<std::string>{"C"}, SubTexts(Sub(Central(second), 1)));
            EXPECT_EQ(std::vector<std::string>{"C->C1:"}, RelationshipsOf(this->StateOf(second)))
                << "the moved branch's link went with it";
            EXPECT_EQ("Third", TextOf(Central(this->MapAt(3))));
        }
        std::vector<std::vector<WrittenTopic>> refreshed;
        for (LONG m = 1; m <= maps; ++m)
            refreshed.push_back(WrittenBelow(this->StateOf(this->MapAt(m)).doc.central(), true));

        // Nothing left to write: a second refresh changes nothing in MindManager.
        {
            int changes = 0;
            MmEventWatch<Events> watch;
            watch.Start(this->app.p, mmEventFlagTopicAdded | mmEventFlagTopicDeleted | mmEventFlagTopicModified,
                        [&](LONG, SHORT phase, IDispatch*, VARIANT*) { changes += phase == mmEventPhaseAfter; });
            ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
            watch.Stop();
            EXPECT_EQ(0, changes);
        }

        ASSERT_NO_FATAL_FAILURE(this->ExpectWhatAWholeWriteGives(refreshed));
        ASSERT_NO_FATAL_FAILURE(this->StartAgain());
        this->adapter->SyncEvents(VARIANT_TRUE);
    }
}

// Shapes a refresh in place has to untangle: a parent and its child change places, a branch goes
// below a task made meanwhile, and, with the map as the document, the several root tasks become one
// (the central topic then takes that task). Every topic that stays keeps its GUID.
TYPED_TEST_P(MmSync, ARefreshInPlaceUntanglesSwappedAndRegroupedBranches)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    const CComPtr<IBNAdapter> oneMap = this->NewAdapter();
    auto map = this->AddMap(u"Map");
    auto p = AddSub(Central(map), u"P");
    auto q = AddSub(p, u"Q");
    auto q1 = AddSub(q, u"Q1");
    auto r = AddSub(Central(map), u"R");
    ASSERT_EQ(S_OK, this->ConnectInStep(oneMap));
    ASSERT_EQ(1, this->RootCount());
    const CComPtr<ITask> root = this->Root(0);
    const CComPtr<ITask> taskP = Child(root, 0), taskQ = Child(taskP, 0), taskR = Child(root, 1);
    ASSERT_EQ(S_OK, oneMap->SyncEvents(VARIANT_FALSE));
    // Q above P, with Q1 below P now; R below a new task.
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskQ), IdOf(root), 0));
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskP), IdOf(taskQ), 0));
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(Child(taskQ, 1)), IdOf(taskP), 0));
    const CComPtr<ITask> group = this->AddTask(IdOf(root), u"Group");
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskR), IdOf(group), 0));
    ASSERT_EQ(S_OK, oneMap->Refresh(VARIANT_TRUE));
    EXPECT_EQ((std::vector<std::string>{"Q", "Group"}), SubTexts(Central(map)));
    EXPECT_EQ(GuidOf(q), GuidOf(Sub(Central(map), 1)));
    EXPECT_EQ(std::vector<std::string>{"P"}, SubTexts(Sub(Central(map), 1)));
    EXPECT_EQ(GuidOf(p), GuidOf(Sub(Sub(Central(map), 1), 1)));
    EXPECT_EQ(std::vector<std::string>{"Q1"}, SubTexts(Sub(Sub(Central(map), 1), 1)));
    EXPECT_EQ(GuidOf(q1), GuidOf(Sub(Sub(Sub(Central(map), 1), 1), 1)));
    EXPECT_EQ(GuidOf(r), GuidOf(Sub(Sub(Central(map), 2), 1)));

    // Two root tasks: the central topic holds them; then one again, which the central topic takes.
    const CComPtr<ITask> other = this->AddTask(0, u"Other root");
    ASSERT_EQ(S_OK, oneMap->Refresh(VARIANT_TRUE));
    EXPECT_EQ((std::vector<std::string>{"Map", "Other root"}), SubTexts(Central(map)));
    EXPECT_EQ((std::vector<std::string>{"Q", "Group"}), SubTexts(Sub(Central(map), 1)));
    EXPECT_EQ(GuidOf(q), GuidOf(Sub(Sub(Central(map), 1), 1))) << "moved one level down, not made again";
    ASSERT_EQ(S_OK, this->host->Tree()->DeleteTask(IdOf(other)));
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(taskQ), IdOf(root), 1));
    ASSERT_EQ(S_OK, oneMap->Refresh(VARIANT_TRUE));
    EXPECT_EQ("Map", TextOf(Central(map)));
    EXPECT_EQ((std::vector<std::string>{"Group", "Q"}), SubTexts(Central(map)));
    EXPECT_EQ(GuidOf(q), GuidOf(Sub(Central(map), 2)));
}

// What MindManager held for a topic the program deleted is kept for its return: its attachment as a
// copy only this user can read, in the program's temporary folder, gone once the link to MindManager goes.
TYPED_TEST_P(MmSync, ADeletedTopicsAttachmentIsKeptPrivatelyUntilTheLinkGoes)
{
    namespace fs = std::filesystem;
    const fs::path folder = GetAttachmentTempFolder();
    const fs::path file = fs::path(makeTempDir("keep")) / "plan.txt";
    std::ofstream(file) << "the plan";
    auto map = this->AddMap(u"Map");
    auto a = AddSub(Central(map), u"A");
    CComPtr<IMmAttachments> attachments;
    CComPtr<IMmAttachment> added;
    ASSERT_EQ(S_OK, a->get_Attachments(&attachments));
    ASSERT_EQ(S_OK, attachments->Add(CComBSTR(bn::com::utf8ToUtf16(file.string())), &added));
    ASSERT_EQ(S_OK, this->ConnectInStep());
    const auto files = [&] {
        std::set<fs::path> all;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != "lock") all.insert(entry.path());
        return all;
    };
    const std::set<fs::path> before = files();

    const CComPtr<ITask> task = Child(this->Root(0), 0);
    ASSERT_EQ(S_OK, this->adapter->TaskDelete(IdOf(task)));
    ASSERT_EQ(S_OK, this->host->Tree()->DeleteTask(IdOf(task)));
    EXPECT_EQ(0, SubCount(Central(map)));
    std::vector<fs::path> copies;
    for (const fs::path& path : files())
        if (!before.contains(path)) copies.push_back(path);
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(copies[0]).permissions());
    std::ifstream in(copies[0]);
    EXPECT_EQ("the plan", std::string(std::istreambuf_iterator<char>(in), {}));

    ASSERT_EQ(S_OK, this->hostSupport->DisconnectFromHostApp());
    EXPECT_FALSE(fs::exists(copies[0]));
}

REGISTER_TYPED_TEST_SUITE_P(MmSync, EachOpenMapIsARootTopicOrTheActiveMapIsTheDocument, OneMapNamesTheDocument,
                            EditsInMindManagerReachTheTree, PercentCompleteNotSetStaysNotSetBothWays,
                            DragAndDropMovesTheTask,
                            TheProgramsEditsReachTheMapsWithoutAnEcho, MovesWithinAMapAndToTheRootLevel,
                            MovesBetweenMaps, AnExportWhileInStepTakesNothingBack, DescriptionLinesBecomeSpaces,
                            SendToImportsTheSelectionOnce, RefreshTowardsMindManagerRebuildsEveryMapInPlace,
                            RelationshipsOutliveARebuildOfTheMap, ARefreshAfterSendToKeepsTheLinksOfTheSentTopics,
                            ASaveAsAfterSendToKeepsTheLinksBetweenTheSentTopics,
                            CaptionInkIsWrittenUnderTheMapsOwnPrefixes,
                            AMapDeeperThanADocumentTakesIsRefusedBeforeTheTreeIsCleared, PhasesAndWaitingTopics,
                            AnEditInMindManagerKeepsTheLinkNameAndThePenWidth, ALockReachesTheTopicInStepAndStays,
                            MovingASubtaskToTheRootLevelKeepsItsProperties, ATopicThatCannotBeWrittenFailsTheExport,
                            ARefreshWritesEveryTopicAsTheProgramsEditsWriteIt, ARefreshInPlaceGivesWhatAWholeWriteGives,
                            ARefreshInPlaceUntanglesSwappedAndRegroupedBranches,
                            AFirstRefreshOfAMapMindManagerMadeGivesWhatAWholeWriteGives,
                            RealMapsRefreshedInPlaceHoldWhatAWholeWriteGives,
                            ADeletedTopicsAttachmentIsKeptPrivatelyUntilTheLinkGoes);

} // namespace bn::test
