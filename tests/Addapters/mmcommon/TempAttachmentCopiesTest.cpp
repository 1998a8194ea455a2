#include "Addapters/mmcommon/TempAttachmentCopies.h"
#include "common/AttachmentTempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(TempAttachmentCopies, PrivateCopiesThatGoAgain)
{
    const fs::path other = GetAttachmentTempFolder() / "someone else's";
    std::ofstream(other) << "x";
    fs::path first, second;
    {
        TempAttachmentCopies copies;
        first = copies.Create();
        second = copies.Create();
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first, second);
        EXPECT_EQ(first.parent_path(), GetAttachmentTempFolder());
        EXPECT_TRUE(std::regex_match(first.filename().string(),
                                     std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")));
        struct stat st {};
        ASSERT_EQ(stat(first.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        copies.Remove(first);
        copies.Remove(other); // not one of its own
        EXPECT_FALSE(fs::exists(first));
        EXPECT_TRUE(fs::exists(second));
        EXPECT_TRUE(fs::exists(other));
        EXPECT_EQ(copies.Copies().size(), 1u);
    }
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(other));
    fs::remove(other);
}
