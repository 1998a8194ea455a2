/*
 * Checks the list of maps that the add-in and the notifier share, an XML file at
 * AlarmFileList::FilePath() under XDG_CONFIG_HOME. The tests cover its format and round trip, how
 * hand-edited, cut or damaged text is read, and the caps on maps and bytes. They also check how a
 * change sets a damaged list aside, and how two CAlarmConfig objects editing the one file keep
 * each other's additions. AlarmFileList's static Read, Write, Parse, Load, Format and Fitting are
 * checked directly. They are also checked through CAlarmConfig, which already holds the file's
 * paths right after construction.
 */
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "AlarmFixture.h"
#include "support/TempEnv.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

using bn::test::AlarmTest;
using Paths = std::vector<std::u16string>;

// Paths in the config's list order.
Paths PathsOf(const CAlarmConfig& config)
{
    Paths paths;
    for (const AlarmFileEntry& entry : config.FileList())
        paths.push_back(entry.path);
    return paths;
}

void WriteListFile(const std::string& text)
{
    // Binary and truncating, so damaged or cut text reaches the reader byte for byte.
    std::ofstream(AlarmFileList::FilePath(), std::ios::binary | std::ios::trunc) << text;
}

TEST_F(AlarmTest, TheListFileRoundTripsAnyPath)
{
    // An empty list, one plain path, and paths with non-ASCII letters, XML special characters and
    // leading, trailing or doubled blanks. Write must escape them and Read must give them back
    // untrimmed.
    const Paths cases[] = {
        {},
        {u"/home/ann/Plan.bnp"},
        {u"/home/\u00e5sa/\u65e5\u672c/Pl\u00e4n.bnp", u"/tmp/a&b\"c<d>'e.bnp", u" /tmp/with  blanks .bnp "},
    };
    for (const Paths& paths : cases) {
        const std::filesystem::path file = AlarmFileList::FilePath();
        ASSERT_EQ(0, AlarmFileList::Write(file, paths));
        EXPECT_EQ(AlarmFileList::Read(file), paths);
        // A config built after the write reads the same paths.
        EXPECT_EQ(PathsOf(CAlarmConfig(CAlarmConfig::Form::AddIn)), paths);
        const std::string bytes = bn::test::readFile(file.string());
        // rfind with position 0 is a starts-with test: the file opens with the root element and no
        // declaration.
        EXPECT_EQ(bytes.rfind("<File xmlns=\"Parameters\"", 0), 0u) << bytes;
    }
    EXPECT_EQ(AlarmFileList::Format({u"/a.bnp"}),
              "<File xmlns=\"Parameters\"><File FilePath=\"/a.bnp\"/></File>");
    // The fixture points XDG_CONFIG_HOME at dir/config.
    EXPECT_EQ(AlarmFileList::FilePath(), std::filesystem::path(dir) / "config/Belltower/AlarmFiles.xml");
}

TEST_F(AlarmTest, TheListIsReadFromItsRootElementAndTakesChildrenWithOneAttribute)
{
    struct Case {
        const char* text;
        Paths expected;
    };
    // A declaration and a comment may precede the root, and the root needs no namespace. In the
    // second case, the child without attributes and the one with two are skipped. Map is taken for
    // its single attribute whatever the names, and stray text is ignored. Text that is not XML
    // gives an empty list.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!-- edited by hand --><File xmlns=\"Parameters\"><File FilePath=\"/a.bnp\"/></File>",
         {u"/a.bnp"}},
        {"<File><File/><File FilePath=\"/x\" Other=\"/y\"/><Map Where=\"/b.bnp\"/>text<File FilePath=\"/c.bnp\"/></File>",
         {u"/b.bnp", u"/c.bnp"}},
        {"<File xmlns=\"Parameters\"></File>", {}},
        {"not XML at all", {}},
    };
    for (const Case& c : cases) {
        WriteListFile(c.text);
        EXPECT_EQ(PathsOf(CAlarmConfig(CAlarmConfig::Form::AddIn)), c.expected) << c.text;
    }
    // A folder in the file's place reads as an empty list.
    std::filesystem::remove(AlarmFileList::FilePath());
    std::filesystem::create_directory(AlarmFileList::FilePath());
    EXPECT_TRUE(CAlarmConfig(CAlarmConfig::Form::AddIn).FileList().empty());
    CAlarmConfig config(CAlarmConfig::Form::AddIn);
    EXPECT_FALSE(config.AddToFileList(u"/a.bnp")) << "cannot be written";
}

TEST_F(AlarmTest, AListCutShortOrDamagedGivesThePathsBeforeTheDamage)
{
    using Damage = AlarmFileList::Damage;
    struct Case {
        std::string text;
        Paths expected;
        Damage damage;
    };
    // A list with two paths and no closing root tag.
    const std::string two = "<File xmlns=\"Parameters\"><File FilePath=\"/a/Plan.bnp\"/><File FilePath=\"/a/Other.bnp\"/>";
    // Empty or blank text is an undamaged empty list. A path is taken only once its attribute
    // value is closed by its quote, even without the tag's end. An unquoted value, a cut attribute
    // name or a stray '<' stops reading there, keeping only the paths before it.
    const Case cases[] = {
        {"", {}, Damage::None},
        {" \r\n", {}, Damage::None},
        {two + "</File>", {u"/a/Plan.bnp", u"/a/Other.bnp"}, Damage::None},
        {two, {u"/a/Plan.bnp", u"/a/Other.bnp"}, Damage::Damaged},        // no end tag
        {two + "<File FilePath=\"/a/Thi", {u"/a/Plan.bnp", u"/a/Other.bnp"}, Damage::Damaged}, // cut in a path
        {two + "<File FilePath=\"/a/Third.bnp\"", {u"/a/Plan.bnp", u"/a/Other.bnp", u"/a/Third.bnp"}, Damage::Damaged},
        {two + "<File FilePath=/a/Third.bnp/>", {u"/a/Plan.bnp", u"/a/Other.bnp"}, Damage::Damaged},
        {two + "<File FilePa", {u"/a/Plan.bnp", u"/a/Other.bnp"}, Damage::Damaged},
        {"<File><File FilePath=\"/a.bnp\"/><<File FilePath=\"/b.bnp\"/></File>", {u"/a.bnp"}, Damage::Damaged},
        {"not XML at all", {}, Damage::Damaged},
    };
    for (const Case& c : cases) {
        // Parse takes a pointer and a length, so the text needs no terminator.
        const AlarmFileList::Content content = AlarmFileList::Parse(c.text.data(), c.text.size());
        EXPECT_EQ(content.paths, c.expected) << c.text;
        EXPECT_EQ(content.damage, c.damage) << c.text;
    }
}

TEST_F(AlarmTest, AListBeyondItsCapsGivesTheMapsWithinThem)
{
    const std::filesystem::path file = AlarmFileList::FilePath();
    Paths many;
    // Five more paths than the cap.
    for (size_t i = 0; i < AlarmFileList::MaxMaps + 5; ++i)
        many.push_back(u"/maps/" + bn::com::utf8ToUtf16(std::to_string(i)) + u".bnp");
    WriteListFile(AlarmFileList::Format(many));
    AlarmFileList::Content content = AlarmFileList::Load(file);
    EXPECT_EQ(content.damage, AlarmFileList::Damage::TooLarge);
    EXPECT_EQ(content.paths, Paths(many.begin(), many.begin() + AlarmFileList::MaxMaps));
    // Write returns 0 or an errno value, and refuses an oversized list outright instead of cutting
    // it.
    EXPECT_EQ(AlarmFileList::Write(file, many), EFBIG) << "never written beyond the cap";

    // Past the byte cap only the capped part is read.
    const Paths few{u"/maps/a.bnp", u"/maps/b.bnp"};
    // A comment of MaxFileSize dashes goes right after the root start tag; sizeof minus 1 is the
    // tag's length without the terminating NUL. The byte cap is reached before any path, so
    // nothing is read.
    WriteListFile(AlarmFileList::Format(few).insert(sizeof "<File xmlns=\"Parameters\">" - 1,
                                                     "<!--" + std::string(AlarmFileList::MaxFileSize, '-') + "-->"));
    content = AlarmFileList::Load(file);
    EXPECT_EQ(content.damage, AlarmFileList::Damage::TooLarge);
    EXPECT_TRUE(content.paths.empty());

    // Long paths: what a list takes is counted in its bytes too.
    const Paths longPaths(AlarmFileList::MaxMaps, u"/" + std::u16string(5000, u'x') + u".bnp");
    const size_t fitting = AlarmFileList::Fitting(longPaths);
    EXPECT_LT(fitting, longPaths.size());
    EXPECT_LE(AlarmFileList::Format(Paths(longPaths.begin(), longPaths.begin() + fitting)).size(), AlarmFileList::MaxFileSize);
    EXPECT_GT(AlarmFileList::Format(Paths(longPaths.begin(), longPaths.begin() + fitting + 1)).size(),
              AlarmFileList::MaxFileSize);
}

TEST_F(AlarmTest, AChangeKeepsADamagedListAsideAndGoesOnFromWhatCouldBeRead)
{
    const std::filesystem::path file = AlarmFileList::FilePath();
    const std::string bad = file.string() + ".bad";
    const std::string damaged = "<File xmlns=\"Parameters\"><File FilePath=\"/a/Plan.bnp\"/><File FilePath=\"/a/Other.bnp\"/>";
    WriteListFile(damaged);
    CAlarmConfig addIn(CAlarmConfig::Form::AddIn);
    EXPECT_EQ(addIn.ListDamage(), AlarmFileList::Damage::Damaged);
    EXPECT_EQ(PathsOf(addIn), (Paths{u"/a/Plan.bnp", u"/a/Other.bnp"}));
    // The change moves the damaged file to .bad, then writes what could be read plus the new path.
    ASSERT_TRUE(addIn.AddToFileList(u"/a/New.bnp"));
    EXPECT_EQ(addIn.KeptList(), std::filesystem::path(bad));
    EXPECT_EQ(bn::test::readFile(bad), damaged);
    EXPECT_EQ(AlarmFileList::Load(file).paths, (Paths{u"/a/Plan.bnp", u"/a/Other.bnp", u"/a/New.bnp"}));
    EXPECT_EQ(AlarmFileList::Load(file).damage, AlarmFileList::Damage::None);

    // A whole list: nothing kept, nothing written by a repair.
    ASSERT_TRUE(addIn.RemoveFromFileList(u"/a/New.bnp"));
    // The kept copy is reported only for the change that made it.
    EXPECT_TRUE(addIn.KeptList().empty());
    const auto written = std::filesystem::last_write_time(file);
    // Repairing a whole list must leave the file untouched, so its write time stays the same.
    ASSERT_TRUE(addIn.RepairFileList());
    EXPECT_TRUE(addIn.KeptList().empty());
    EXPECT_EQ(std::filesystem::last_write_time(file), written);

    // The next damage keeps the older copy on; a repair writes what could be read.
    WriteListFile("<File><File FilePath=\"/b.bnp\"/><File");
    ASSERT_TRUE(addIn.RepairFileList());
    // The first damaged text is now in .bad.1, so an earlier kept copy is never overwritten.
    EXPECT_EQ(bn::test::readFile(bad + ".1"), damaged);
    // The cut <File at the end is dropped.
    EXPECT_EQ(AlarmFileList::Read(file), Paths{u"/b.bnp"});

    // A full list takes no more, and says so.
    Paths full;
    for (size_t i = 0; i < AlarmFileList::MaxMaps; ++i)
        full.push_back(u"/maps/" + bn::com::utf8ToUtf16(std::to_string(i)) + u".bnp");
    ASSERT_EQ(0, AlarmFileList::Write(file, full));
    EXPECT_FALSE(addIn.AddToFileList(u"/a/One more.bnp"));
    EXPECT_TRUE(addIn.ListFull());
    // The refused add leaves the full file as it was.
    EXPECT_EQ(AlarmFileList::Read(file), full);

    // A list that cannot be moved aside is not written over.
    WriteListFile(damaged);
    // With the folder read-only, the damaged list cannot be renamed aside, so the change must
    // fail. Permissions are restored before checking, so the folder can still be cleaned up.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool changed = addIn.AddToFileList(u"/a/New.bnp");
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all);
    // Root ignores folder permissions, so the check holds only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(changed);
        EXPECT_EQ(bn::test::readFile(file.string()), damaged);
    }
}

TEST_F(AlarmTest, AChangeOfOneProcessKeepsWhatTheOtherAddedMeanwhile)
{
    const std::u16string a = PathOf("a.bnp"), b = PathOf("b.bnp");
    bn::test::WriteMap(bn::com::utf16ToUtf8(a), u"");
    bn::test::WriteMap(bn::com::utf16ToUtf8(b), u"");
    // Two CAlarmConfig objects stand for the two processes sharing the one file.
    CAlarmConfig notifier(CAlarmConfig::Form::Notifier);
    ASSERT_TRUE(notifier.AddToFileList(a));
    notifier.LoadFileList();
    ASSERT_EQ(PathsOf(notifier), (Paths{a}));

    // The add-in's Yes comes between the notifier's load and its next change.
    CAlarmConfig addIn(CAlarmConfig::Form::AddIn);
    ASSERT_TRUE(addIn.AddToFileList(b));
    ASSERT_TRUE(addIn.AddToFileList(b));
    // The notifier's list in memory is still {a}. The removal must reread the file, or it would
    // write back an empty list and lose b.
    ASSERT_TRUE(notifier.RemoveFromFileList(a));
    EXPECT_EQ(AlarmFileList::Read(AlarmFileList::FilePath()), (Paths{b}));
    // Paths compare exactly: another case is another map.
    ASSERT_TRUE(addIn.AddToFileList(PathOf("B.bnp")));
    addIn.LoadFileList();
    EXPECT_EQ(PathsOf(addIn), (Paths{b, PathOf("B.bnp")}));
}

} // namespace
