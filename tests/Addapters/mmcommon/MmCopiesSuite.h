// Shared cases: copies of one map open together (a file copied, so their topics carry the same
// GUIDs). Each copy's tasks are tied to that copy's topics: an edit in one copy reaches its own
// tasks only, and a refresh either way leaves every copy holding what it held. Included by one file
// of each adapter's test program, which instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/MmStandInTest.h"
#include "common/AttachmentTempFolder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace bn::test
{

// A topic and everything below it as "Text(Child(...),...)".
template <class P> std::string TreeOf(const P& topic)
{
    std::string out = TextOf(topic);
    const LONG count = SubCount(topic);
    if (count == 0) return out;
    out += "(";
    for (LONG i = 1; i <= count; ++i)
        out += (i > 1 ? "," : "") + TreeOf(Sub(topic, i));
    return out + ")";
}

// The GUIDs of a map's topics, depth first.
inline std::vector<std::u16string> GuidsBelow(const mm::MapTopic& top)
{
    std::vector<std::u16string> guids;
    std::vector<const mm::MapTopic*> pending{&top};
    while (!pending.empty()) {
        const mm::MapTopic* t = pending.back();
        pending.pop_back();
        guids.push_back(t->guid);
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) pending.push_back(it->get());
    }
    return guids;
}

inline std::string TaskTreeOf(ITask* task)
{
    std::string out = NameOf(task);
    const LONG count = ChildCount(task);
    if (count == 0) return out;
    out += "(";
    for (LONG i = 0; i < count; ++i)
        out += (i > 0 ? "," : "") + TaskTreeOf(Child(task, i).p);
    return out + ")";
}

template <class Version> class MmCopies : public MmStandInTest<Version>
{
  protected:
    // Two copies of the map "Plan(X(X1),Y)" opened from two files, the first active.
    void OpenTwoCopies()
    {
        auto map = this->AddMap(u"Plan");
        AddSub(AddSub(Central(map), u"X"), u"X1");
        AddSub(Central(map), u"Y");
        const std::string a = this->PathOf("a.mmap"), b = this->PathOf("b.mmap");
        ASSERT_EQ(S_OK, map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(a)), 0));
        ASSERT_EQ(S_OK, map->Close());
        std::filesystem::copy_file(a, b);
        for (const std::string& path : {a, b}) {
            CComPtr<IDispatch> opened;
            ASSERT_EQ(S_OK, this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""),
                                                  VARIANT_FALSE, &opened));
        }
        copyA = this->MapAt(1);
        copyB = this->MapAt(2);
        ASSERT_EQ(GuidOf(Sub(Central(copyA), 1)), GuidOf(Sub(Central(copyB), 1))) << "copies share GUIDs";
        copyA->Activate();
    }
    void Delete(typename Version::Topic* topic) { ASSERT_EQ(S_OK, topic->Delete()); }
    // The map opened from `path`.
    const mm::MapState* StateAt(const std::string& path)
    {
        for (const auto& state : this->model->maps())
            if (state->path == path) return state.get();
        return nullptr;
    }

    CComPtr<typename Version::Document> copyA, copyB;
};
TYPED_TEST_SUITE_P(MmCopies);

// A map per root task: each copy is a root task, MindManager's edits in one copy reach its own root
// only, and refreshes both ways keep what each copy holds, also after the program's edits made
// while its events were off.
TYPED_TEST_P(MmCopies, EachCopyKeepsItsOwnTopicsWithAMapPerRootTask)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    this->OpenTwoCopies();
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(2, this->RootCount());
    const auto a = Central(this->copyA), b = Central(this->copyB);

    Sub(b, 1)->put_Text(CComBSTR(u"X of B"));
    AddSub(Sub(a, 2), u"New in A");
    this->Delete(Sub(a, 1));
    const std::string inA = "Plan(Y(New in A))", inB = "Plan(X of B(X1),Y)";
    EXPECT_EQ(inA, TaskTreeOf(this->Root(0)));
    EXPECT_EQ(inB, TaskTreeOf(this->Root(1)));

    for (const VARIANT_BOOL toMindManager : {VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE}) {
        SCOPED_TRACE(toMindManager ? "towards MindManager" : "from MindManager");
        ASSERT_EQ(S_OK, this->adapter->Refresh(toMindManager));
        ASSERT_EQ(2, this->MapCount());
        EXPECT_EQ(inA, TreeOf(a));
        EXPECT_EQ(inB, TreeOf(b));
        ASSERT_EQ(2, this->RootCount());
        EXPECT_EQ(inA, TaskTreeOf(this->Root(0)));
        EXPECT_EQ(inB, TaskTreeOf(this->Root(1)));
    }

    // The program's edits with its events off: copy B's Y goes, copy A's Y gains a task, and
    // copy A's "New in A" moves to copy B.
    ASSERT_EQ(S_OK, this->adapter->SyncEvents(VARIANT_FALSE));
    const CComPtr<ITask> yOfA = Child(this->Root(0), 0), yOfB = Child(this->Root(1), 1);
    ASSERT_EQ(S_OK, this->host->Tree()->DeleteTask(IdOf(yOfB)));
    this->AddTask(IdOf(yOfA), u"Fresh");
    ASSERT_EQ(S_OK, this->host->Tree()->MoveTask(IdOf(Child(yOfA, 0)), IdOf(this->Root(1)), -1));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ("Plan(Y(Fresh))", TreeOf(a));
    EXPECT_EQ("Plan(X of B(X1),New in A)", TreeOf(b));
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_FALSE));
    EXPECT_EQ("Plan(Y(Fresh))", TaskTreeOf(this->Root(0)));
    EXPECT_EQ("Plan(X of B(X1),New in A)", TaskTreeOf(this->Root(1)));
}

// In step, each map with a file that holds it is copied privately as it comes over (a map without a
// file is not), and its copy goes when the map closes.
TYPED_TEST_P(MmCopies, EachMapWithAFileIsCopiedPrivatelyUntilItCloses)
{
    namespace fs = std::filesystem;
    const auto mapCopies = [] {
        std::vector<fs::path> copies;
        std::error_code ec;
        for (const auto& entry :
             fs::directory_iterator(GetAttachmentTempFolder() / ("copies-" + std::to_string(::getpid())), ec))
            if (entry.path().extension() == ".mmap") copies.push_back(entry.path());
        return copies;
    };
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    this->OpenTwoCopies();
    this->AddMap(u"Never saved");
    ASSERT_EQ(S_OK, this->ConnectInStep());
    ASSERT_EQ(3, this->RootCount());
    const std::vector<fs::path> copies = mapCopies();
    EXPECT_EQ(2u, copies.size());
    for (const fs::path& copy : copies)
        EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(copy).permissions()) << copy;
    ASSERT_EQ(S_OK, this->copyB->Close());
    EXPECT_EQ(2, this->RootCount());
    EXPECT_EQ(1u, mapCopies().size());
}

// One map: the active copy is the document; an edit in the other copy touches none of its tasks,
// and a refresh towards MindManager then loses nothing of it.
TYPED_TEST_P(MmCopies, AnEditInTheOtherCopyLeavesTheOneMapAlone)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", true));
    const CComPtr<IBNAdapter> oneMap = this->NewAdapter();
    this->OpenTwoCopies();
    ASSERT_EQ(S_OK, this->ConnectInStep(oneMap));
    ASSERT_EQ(1, this->RootCount());
    const std::string whole = "Plan(X(X1),Y)";
    ASSERT_EQ(whole, TaskTreeOf(this->Root(0)));

    const auto b = Central(this->copyB);
    Sub(b, 2)->put_Text(CComBSTR(u"Y of B"));
    this->Delete(Sub(b, 1));
    EXPECT_EQ(whole, TaskTreeOf(this->Root(0)));
    this->copyA->Activate();
    ASSERT_EQ(S_OK, oneMap->Refresh(VARIANT_TRUE));
    EXPECT_EQ(whole, TreeOf(Central(this->copyA)));
    EXPECT_EQ("Plan(Y of B)", TreeOf(b));
}

// Send to from the second copy: a refresh writes into the sent topics of that copy only.
TYPED_TEST_P(MmCopies, ARefreshAfterSendToWritesIntoTheCopySentFrom)
{
    this->OpenTwoCopies();
    this->copyB->Activate();
    const auto b = Central(this->copyB);
    ASSERT_EQ(S_OK, this->SendTo(this->copyB, {Sub(b, 1).p}));
    ASSERT_EQ(1, this->RootCount());
    this->Root(0)->put_Name(CComBSTR(u"X sent"));
    this->AddTask(IdOf(this->Root(0)), u"X2");
    ASSERT_EQ(S_OK, this->adapter->Refresh(VARIANT_TRUE));
    EXPECT_EQ("Plan(X(X1),Y)", TreeOf(Central(this->copyA)));
    EXPECT_EQ("Plan(X sent(X1,X2),Y)", TreeOf(b));
}

// Real maps that MindManager wrote, from a folder of your own (BN_REAL_MMAP_DIR), each opened twice
// from two copies of its file: taken in with a map per root task and refreshed both ways, each copy
// keeps every topic it had.
TYPED_TEST_P(MmCopies, TwoCopiesOfARealMapKeepTheirTopicsThroughRefreshes)
{
    const std::optional<std::vector<std::string>> paths = RealMapPaths();
    if (!paths) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap", false));
    int compared = 0;
    for (const std::string& path : *paths) {
        SCOPED_TRACE(path);
        const std::string a = this->PathOf("a.mmap"), b = this->PathOf("b.mmap");
        std::filesystem::copy_file(path, a, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(path, b, std::filesystem::copy_options::overwrite_existing);
        bool opened = true;
        for (const std::string& copy : {a, b}) {
            CComPtr<IDispatch> map;
            // A map protected with a password does not open; the stand-in's own tests say why.
            if (FAILED(this->documents->Open(CComBSTR(bn::com::utf8ToUtf16(copy)), CComBSTR(u""), VARIANT_FALSE, &map))) {
                this->TakeErrorText();
                opened = false;
            }
        }
        if (opened) {
            const mm::MapState* stateA = this->StateAt(a);
            const mm::MapState* stateB = this->StateAt(b);
            ASSERT_TRUE(stateA && stateB);
            const std::vector<std::u16string> guids = GuidsBelow(stateA->doc.central());
            ASSERT_EQ(guids, GuidsBelow(stateB->doc.central()));
            ASSERT_EQ(S_OK, this->ConnectInStep()) << this->TakeErrorText();
            ASSERT_EQ(2, this->RootCount());
            for (const VARIANT_BOOL toMindManager : {VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE}) {
                SCOPED_TRACE(toMindManager ? "towards MindManager" : "from MindManager");
                ASSERT_EQ(S_OK, this->adapter->Refresh(toMindManager)) << this->TakeErrorText();
                ASSERT_EQ(2, this->MapCount());
                EXPECT_EQ(guids, GuidsBelow(stateA->doc.central()));
                EXPECT_EQ(guids, GuidsBelow(stateB->doc.central()));
                ASSERT_EQ(2, this->RootCount());
                EXPECT_EQ(TaskTreeOf(this->Root(0)), TaskTreeOf(this->Root(1)));
            }
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(this->StartAgain());
    }
    EXPECT_GT(compared, 0) << "no map of BN_REAL_MMAP_DIR opened";
}

REGISTER_TYPED_TEST_SUITE_P(MmCopies, EachCopyKeepsItsOwnTopicsWithAMapPerRootTask,
                            AnEditInTheOtherCopyLeavesTheOneMapAlone, ARefreshAfterSendToWritesIntoTheCopySentFrom,
                            TwoCopiesOfARealMapKeepTheirTopicsThroughRefreshes,
                            EachMapWithAFileIsCopiedPrivatelyUntilItCloses);

} // namespace bn::test
