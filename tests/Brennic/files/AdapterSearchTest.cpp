// Choosing the adapter by extension and the open and save filters.
#include "Brennic/app/files/AdapterSearch.h"
#include "FileCommandsFixture.h"

namespace bn::test
{
namespace
{

TEST(FileExtensionTest, TextAfterTheLastDotOfTheFileName)
{
    struct Case {
        const char16_t* path;
        std::optional<std::u16string> extension;
    } cases[] = {
        {u"/maps/Map.BNP", u"BNP"},
        {u"/maps/a.b.bnp", u"bnp"},
        {u"/maps/x.y/file", std::nullopt}, // a dot only in a folder name
        {u"/maps/noextension", std::nullopt},
        {u"/maps/folder/", std::nullopt}, // no file-name part
        {u"relative.xml", u"xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.extension, FileExtension(c.path)) << U8(c.path);
}

// The full path names the file the system would open: "." and doubled slashes go, and ".." takes
// the piece before it back unless that piece is a symbolic link.
TEST(FullPathTest, AbsoluteAndTidyWithoutFollowingLinks)
{
    namespace fs = std::filesystem;
    const fs::path root = makeTempDir("full-path");
    fs::create_directories(root / "real" / "deep");
    fs::create_directory_symlink(root / "real" / "deep", root / "link");
    const fs::path startedIn = fs::current_path();
    fs::current_path(root);
    const struct {
        fs::path path, full;
    } cases[] = {
        {root / "a/./b//c.bnp", root / "a/b/c.bnp"},
        {root / "a/../b.bnp", root / "b.bnp"},
        {root / "link/../x.bnp", root / "link/../x.bnp"}, // real/x.bnp, not root/x.bnp
        {root / "link/sub/../x.bnp", root / "link/x.bnp"},
        {"/../x.bnp", "/x.bnp"},
        {root / "folder/", root / "folder/"},
        {"maps/p.bnp", fs::current_path() / "maps/p.bnp"},
        {"./maps/../p.bnp", fs::current_path() / "p.bnp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.full.u16string(), FullPath(c.path.u16string())) << c.path;
    fs::current_path(startedIn);
}

// The preferred adapter (the one in step) comes before load order for its own types, and only for them.
TEST_F(FileCommandsTest, FirstAdapterInLoadOrderWithTheExactExtensionIsChosen)
{
    AddFake("first", {{u"Outline (*.txt)", u"txt"}, {u"BN document (*.bn)", u"bn"}});
    AddNativeFake();
    const AdapterList& adapters = app->GetAdapters();
    struct Case {
        const char16_t* path;
        int adapter; // -1: none
        LONG index;
        int preferred = -1; // -1: none
    } cases[] = {
        {u"/m/a.b.bnp", 1, 0},   {u"/m/Map.BNP", -1, 0}, {u"/m/x.bn", 0, 1},
        {u"/m/x.y/file", -1, 0}, {u"/m/plain", -1, 0},   {u"/m/x.bn", 1, 1, 1},
        {u"/m/x.bn", 0, 1, 0},   {u"/m/x.txt", 0, 0, 1}, {u"/m/a.bnp", 1, 0, 0},
    };
    for (const Case& c : cases) {
        IBNAdapter* preferred = c.preferred < 0 ? nullptr : adapters[size_t(c.preferred)].p;
        const std::optional<AdapterMatch> match = FindAdapterForPath(adapters, c.path, preferred);
        if (c.adapter < 0) {
            EXPECT_FALSE(match) << U8(c.path);
            continue;
        }
        ASSERT_TRUE(match) << U8(c.path);
        EXPECT_EQ(adapters[size_t(c.adapter)].p, match->adapter) << U8(c.path) << " " << c.preferred;
        EXPECT_EQ(c.index, match->index) << U8(c.path) << " " << c.preferred;
    }
}

TEST_F(FileCommandsTest, FiltersStartWithTheNativeEntryAndLeaveOutWhatCannotBeSaved)
{
    AddNativeFake();
    AddFake("qdx", {{u"QDX document (*.qdx)", u"qdx"}});
    AddFake("mm", {{u"Mind map (*.mmap)", u"mmap"}});
    EXPECT_EQ(u"BNP document (*.bnp)|*.bnp|BN document (*.bn)|*.bn|QDX document (*.qdx)|*.qdx|"
              u"Mind map (*.mmap)|*.mmap||",
              files->BuildOpenFilter());
    EXPECT_EQ(u"BNP document (*.bnp)|*.bnp|BN document (*.bn)|*.bn|Mind map (*.mmap)|*.mmap||",
              files->BuildSaveFilter());
    host.hostMode = 2; // a map sent from the host once is not saved back in its format
    EXPECT_EQ(u"BNP document (*.bnp)|*.bnp|BN document (*.bn)|*.bn||", files->BuildSaveFilter());
}

TEST(FilterTest, EntriesCarryTheirPatternForTheDialog)
{
    const std::vector<FilterEntry> entries = ParseFilter(u"BNP document (*.bnp)|*.bnp|XML|*.xml||");
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(QStringLiteral("BNP document (*.bnp)"), entries[0].name);
    EXPECT_EQ(QStringLiteral("bnp"), entries[0].extension);
    EXPECT_EQ(QStringLiteral("XML (*.xml)"), entries[1].name);
    EXPECT_EQ(QStringLiteral("xml"), entries[1].extension);
}

} // namespace
} // namespace bn::test
