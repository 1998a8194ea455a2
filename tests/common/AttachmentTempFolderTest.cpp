#include "common/AttachmentTempFolder.h"
#include "support/EnvGuard.h"
#include "support/TempEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(CreatePathLevels, MakesEachLevelAndStopsAtAFile)
{
    const fs::path root = bn::test::makeTempDir("levels");
    EXPECT_EQ(CreatePathLevels(root, u"Corvane/Brennic Pro\\temp/"), root / "Corvane" / "Brennic Pro" / "temp");
    EXPECT_TRUE(fs::is_directory(root / "Corvane" / "Brennic Pro" / "temp"));

    // A level that exists as a file ends the walk: the copies go into its folder.
    const fs::path other = bn::test::makeTempDir("levels-file");
    fs::create_directory(other / "Corvane");
    std::ofstream(other / "Corvane" / "Brennic Pro") << "x";
    EXPECT_EQ(CreatePathLevels(other, u"Corvane/Brennic Pro/temp/"), other / "Corvane");
    EXPECT_TRUE(fs::is_regular_file(other / "Corvane" / "Brennic Pro"));

    fs::remove_all(root);
    fs::remove_all(other);
}

// A new account has no ~/.local yet: the copies' folder is made with every level above it.
TEST(AttachmentTempFolder, IsMadeOnAHomeWithoutItsBaseFolders)
{
    EnvGuard env;
    const fs::path home = bn::test::makeTempDir("new-account");
    env.set("HOME", home);
    env.unset("XDG_DATA_HOME");
    const fs::path temp = home / ".local/share/Corvane/Brennic Pro/temp";
    EXPECT_EQ(GetAttachmentTempFolder(), temp);
    struct stat st {};
    ASSERT_EQ(stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((home / ".local").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::remove_all(home);
}
