#include "Addapters/mmcommon/WriteLog.h"
#include "platform/win/Folders.h"
#include "support/TempEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class WriteLogTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(bn::win::logFilePath()); }
    void TearDown() override { fs::remove_all(bn::win::logFilePath()); }
};

} // namespace

TEST_F(WriteLogTest, AppendsOneRecordPerCall)
{
    EXPECT_EQ(WriteLog(u"CBNReferences : replaycing old reference"), 0);
    // Outside text stands as it is: no format is read from it.
    EXPECT_EQ(WriteLog(u"Topic %s %n %x \u00e9"), 0);

    const std::string log = bn::test::readFile(bn::win::logFilePath());
    const std::string head = R"(\n\d\d-\d\d-\d\d \d\d:\d\d:\d\d - th\(0x[0-9a-f]+\) \|)";
    EXPECT_TRUE(std::regex_match(
        log, std::regex(head + "CBNReferences : replaycing old reference" + head + "Topic %s %n %x \xc3\xa9")))
        << log;

    struct stat st {};
    ASSERT_EQ(stat(bn::win::logFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WriteLogTest, ALogThatCannotBeOpenedGivesOne)
{
    const fs::path log = bn::win::logFilePath();
    const fs::path elsewhere = fs::path(bn::test::makeTempDir("log-target")) / "other.log";
    // A folder in the log's place, and a link planted there that would send the records elsewhere.
    fs::create_directory(log);
    EXPECT_EQ(WriteLog(u"first"), 1);
    fs::remove(log);
    fs::create_symlink(elsewhere, log);
    EXPECT_EQ(WriteLog(u"second"), 1);
    EXPECT_FALSE(fs::exists(elsewhere));
    fs::remove(log);
    fs::remove_all(elsewhere.parent_path());

    EXPECT_EQ(WriteLog(u"third"), 0);
}
