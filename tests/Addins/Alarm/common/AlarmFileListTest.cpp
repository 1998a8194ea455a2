#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "AlarmFixture.h"
#include "support/TempEnv.h"

#include <filesystem>
#include <fstream>

namespace
{

using bn::test::AlarmTest;
using Paths = std::vector<std::u16string>;

Paths PathsOf(const CAlarmConfig& config)
{
    Paths paths;
    for (const AlarmFileEntry& entry : config.FileList())
        paths.push_back(entry.path);
    return paths;
}

void WriteListFile(const std::string& text)
{
    std::ofstream(AlarmFileList::FilePath()) << text;
}

TEST_F(AlarmTest, TheListFileRoundTripsAnyPath)
{
    const Paths cases[] = {
        {},
        {u"/home/ann/Plan.bnp"},
        {u"/home/\u00e5sa/\u65e5\u672c/Pl\u00e4n.bnp", u"/tmp/a&b\"c<d>'e.bnp", u" /tmp/with  blanks .bnp "},
    };
    for (const Paths& paths : cases) {
        const std::filesystem::path file = AlarmFileList::FilePath();
        ASSERT_EQ(0, AlarmFileList::Write(file, paths));
        EXPECT_EQ(AlarmFileList::Read(file), paths);
        EXPECT_EQ(PathsOf(CAlarmConfig(CAlarmConfig::Form::AddIn)), paths);
        const std::string bytes = bn::test::readFile(file.string());
        EXPECT_EQ(bytes.rfind("<File xmlns=\"Parameters\"", 0), 0u) << bytes;
    }
    EXPECT_EQ(AlarmFileList::Format({u"/a.bnp"}),
              "<File xmlns=\"Parameters\"><File FilePath=\"/a.bnp\"/></File>");
    EXPECT_EQ(AlarmFileList::FilePath(), std::filesystem::path(dir) / "config/Belltower/AlarmFiles.xml");
}

TEST_F(AlarmTest, TheListIsReadFromItsRootElementAndTakesChildrenWithOneAttribute)
{
    struct Case {
        const char* text;
        Paths expected;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!-- edited by hand --><File xmlns=\"Parameters\"><File FilePath=\"/a.bnp\"/></File>",
         {u"/a.bnp"}},
        {"<File><File/><File FilePath=\"/x\" Other=\"/y\"/><Map Where=\"/b.bnp\"/>text<File FilePath=\"/c.bnp\"/></File>",
         {u"/b.bnp", u"/c.bnp"}},
        {"<File xmlns=\"Parameters\"></File>", {}},
        {"not XML at all", {}},
        {"<File><File FilePath=\"/a.bnp\"/>", {}},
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

TEST_F(AlarmTest, AChangeOfOneProcessKeepsWhatTheOtherAddedMeanwhile)
{
    const std::u16string a = PathOf("a.bnp"), b = PathOf("b.bnp");
    bn::test::WriteMap(bn::com::utf16ToUtf8(a), u"");
    bn::test::WriteMap(bn::com::utf16ToUtf8(b), u"");
    CAlarmConfig notifier(CAlarmConfig::Form::Notifier);
    ASSERT_TRUE(notifier.AddToFileList(a));
    notifier.LoadFileList();
    ASSERT_EQ(PathsOf(notifier), (Paths{a}));

    // The add-in's Yes comes between the notifier's load and its next change.
    CAlarmConfig addIn(CAlarmConfig::Form::AddIn);
    ASSERT_TRUE(addIn.AddToFileList(b));
    ASSERT_TRUE(addIn.AddToFileList(b));
    ASSERT_TRUE(notifier.RemoveFromFileList(a));
    EXPECT_EQ(AlarmFileList::Read(AlarmFileList::FilePath()), (Paths{b}));
    // Paths compare exactly: another case is another map.
    ASSERT_TRUE(addIn.AddToFileList(PathOf("B.bnp")));
    addIn.LoadFileList();
    EXPECT_EQ(PathsOf(addIn), (Paths{b, PathOf("B.bnp")}));
}

} // namespace
