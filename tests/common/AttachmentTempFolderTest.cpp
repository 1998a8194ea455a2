#include "common/AttachmentTempFolder.h"
#include "support/TempEnv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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
