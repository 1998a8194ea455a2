#include "Addapters/mmcommon/KeptBranches.h"
#include "Addapters/mmcommon/RetargetTopicLink.h"
#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/win/Folders.h"
#include "support/TempEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

// A branch of one topic of task `task` with a copy of an attachment made in `kept`'s folder.
KeptBranch BranchWithCopy(KeptBranches& kept, LONG task, fs::path& copy)
{
    KeptBranch branch;
    branch.topics.emplace_back().task = task;
    copy = kept.Copies().Create();
    std::ofstream(copy) << "bytes";
    branch.topics.back().attachments.push_back({copy, u"a.txt", 0});
    return branch;
}

std::vector<LONG> Tops(KeptBranches& kept)
{
    std::vector<LONG> tops;
    for (const KeptBranch& b : kept.Branches())
        tops.push_back(b.topics.front().task);
    return tops;
}

} // namespace

// The deletes of one command are one group; beyond the undo list's length the oldest group goes with
// its copies, as does a branch let go of, and everything when all is let go of.
TEST(KeptBranches, KeepsTheLastGroupsAndTheirCopiesOnly)
{
    KeptBranches kept;
    fs::path first, second, last;
    kept.Add(BranchWithCopy(kept, 1, first));
    kept.Add(BranchWithCopy(kept, 2, second)); // the same command
    for (LONG task = 3; task < LONG(KeptBranches::kGroups) + 2; ++task) {
        kept.CloseGroup();
        fs::path copy;
        kept.Add(BranchWithCopy(kept, task, copy));
    }
    ASSERT_EQ(size_t(KeptBranches::kGroups) + 1, kept.Branches().size());
    kept.CloseGroup();
    kept.Add(BranchWithCopy(kept, 99, last));
    ASSERT_EQ(size_t(KeptBranches::kGroups), kept.Branches().size());
    EXPECT_EQ(3, Tops(kept).front()) << "the first group went whole";
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));

    kept.Drop(kept.Branches().back().serial);
    EXPECT_FALSE(fs::exists(last));
    const fs::path left = kept.Branches().front().topics.front().attachments.front().file;
    ASSERT_TRUE(fs::exists(left));
    kept.Clear();
    EXPECT_TRUE(kept.Empty());
    EXPECT_FALSE(fs::exists(left));
}

// A map kept whole: its copy goes with its branch, unless MindManager opened the map from it again,
// which makes the copy that map's file.
TEST(KeptBranches, AKeptMapsCopyGoesWithItUnlessTheMapWasOpenedFromIt)
{
    KeptBranches kept;
    fs::path copies[2];
    for (fs::path& copy : copies) {
        KeptBranch branch;
        branch.topics.emplace_back().task = 1;
        copy = kept.Copies().CreateNamed("plan.mmap");
        branch.whole = KeptMapFile{copy, {}, true};
        kept.CloseGroup();
        kept.Add(std::move(branch));
    }
    kept.Branches().back().reopened = true;
    kept.Drop(kept.Branches().front().serial);
    kept.Drop(kept.Branches().front().serial);
    EXPECT_FALSE(fs::exists(copies[0]));
    EXPECT_TRUE(fs::exists(copies[1])) << "the map's file now";
}

// A map kept whole with changes in no file and let go of without having come back (its group beyond
// the undo list's length, or everything let go of) is saved beside its own file under a name that
// replaces nothing, or in the documents folder when it had no file; a map that came back, or whose
// file holds it, is not saved anywhere.
TEST(KeptBranches, AChangedMapLetGoOfWithoutComingBackIsSavedWhereTheUserFindsIt)
{
    const fs::path dir = bn::test::makeTempDir("keptsaved");
    std::ofstream(dir / "plan (changes not saved).mmap") << "someone's";
    KeptBranches kept;
    const auto keep = [&](const std::string& name, const fs::path& file, bool changed) {
        KeptBranch branch;
        branch.topics.emplace_back().task = 1;
        const fs::path copy = kept.Copies().CreateNamed(name);
        std::ofstream(copy) << "changes of " << name;
        branch.whole = KeptMapFile{copy, file, changed};
        kept.CloseGroup();
        kept.Add(std::move(branch));
    };
    keep("plan.mmap", dir / "plan.mmap", true);
    keep("saved.mmap", dir / "saved.mmap", false);
    keep("back.mmap", dir / "back.mmap", true);
    kept.Drop(kept.Branches().back().serial);
    EXPECT_TRUE(kept.TakeSavedMaps().empty()) << "a map that came back";
    for (LONG task = 2; task < LONG(KeptBranches::kGroups) + 1; ++task) {
        fs::path copy;
        kept.CloseGroup();
        kept.Add(BranchWithCopy(kept, task, copy));
    }
    std::vector<SavedKeptMap> saved = kept.TakeSavedMaps();
    ASSERT_EQ(1u, saved.size()) << "the oldest group went: only the map with changes in no file is saved";
    EXPECT_EQ("plan.mmap", saved[0].name);
    EXPECT_EQ(dir / "plan (changes not saved 2).mmap", saved[0].saved);
    EXPECT_EQ("changes of plan.mmap", bn::test::readFile(saved[0].saved.string()));
    EXPECT_EQ("someone's", bn::test::readFile((dir / "plan (changes not saved).mmap").string()));
    EXPECT_FALSE(fs::exists(dir / "saved (changes not saved).mmap"));
    EXPECT_TRUE(kept.TakeSavedMaps().empty()) << "told once";

    keep("Map1.mmap", {}, true);
    kept.Clear();
    saved = kept.TakeSavedMaps();
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ(bn::win::documentsFolder() / "Map1 (changes not saved).mmap", saved[0].saved);
    EXPECT_EQ("changes of Map1.mmap", bn::test::readFile(saved[0].saved.string()));
}

// Topics that came back under new ids: the kept branches below them and the links to them follow,
// each once, though a new id is one another of them had.
TEST(KeptBranches, ANewIdReplacesTheOldWhereverItIsNamed)
{
    KeptBranches kept;
    KeptBranch below;
    below.parent = 7;
    below.topics.emplace_back().task = 8;
    below.links = {{8, 7, u"up"}, {8, 9, u""}, {5, 6, u"swap"}};
    kept.Add(std::move(below));
    kept.Renumber({{7, 70}, {5, 6}, {6, 60}});
    const KeptBranch& b = kept.Branches().front();
    EXPECT_EQ(70, b.parent);
    EXPECT_EQ(70, b.links[0].to);
    EXPECT_EQ(8, b.links[0].from);
    EXPECT_EQ(9, b.links[1].to);
    EXPECT_EQ(6, b.links[2].from);
    EXPECT_EQ(60, b.links[2].to);
}

// A link that names a topic made again names its new GUID, in the form it named the old one.
TEST(RetargetTopicLink, ALinkFollowsTheNewGuidInItsOwnForm)
{
    const std::u16string from = u"{0E8FD4FC-1111-2222-3333-444455556666}", to = u"{ABCDEF01-2345-6789-ABCD-EF0123456789}";
    const std::vector<std::pair<std::u16string, std::u16string>> moved{{from, to}};
    const std::u16string oldOid = bn::com::utf8ToUtf16(OidFromGuid(from)), newOid = bn::com::utf8ToUtf16(OidFromGuid(to));
    struct Case {
        std::u16string address;
        std::optional<std::u16string> expected;
    };
    for (const Case& c : {
             Case{u"mj-map:///#oid=" + from, u"mj-map:///#oid=" + to},
             Case{u"#oid=0e8fd4fc-1111-2222-3333-444455556666", u"#oid=ABCDEF01-2345-6789-ABCD-EF0123456789"},
             Case{u"plan.mmap#" + oldOid, u"plan.mmap#" + newOid},
             Case{u"https://example.com/", std::nullopt},
             Case{u"mj-map:///#oid={0E8FD4FC-1111-2222-3333-444455556667}", std::nullopt},
         }) {
        SCOPED_TRACE(bn::com::utf16ToUtf8(c.address));
        EXPECT_EQ(c.expected, RetargetTopicLink(c.address, moved));
    }
}
