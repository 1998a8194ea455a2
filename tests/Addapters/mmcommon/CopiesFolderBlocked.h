// For its length, the folder this process makes its private copies in (the adapter's, made when it
// was created) is a plain file, so that no copy can be made there, whoever runs the test (an
// unwritable folder stops no root); an empty private folder is there again afterwards.
#pragma once
#include "common/AttachmentTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bn::test
{

class CopiesFolderBlocked
{
  public:
    CopiesFolderBlocked() : m_folder(GetAttachmentTempFolder() / ("copies-" + std::to_string(::getpid())))
    {
        EXPECT_TRUE(std::filesystem::is_directory(m_folder)) << m_folder;
        std::filesystem::remove_all(m_folder);
        std::ofstream(m_folder) << "not a folder";
    }
    ~CopiesFolderBlocked()
    {
        std::filesystem::remove(m_folder);
        std::filesystem::create_directory(m_folder);
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
    }
    CopiesFolderBlocked(const CopiesFolderBlocked&) = delete;
    CopiesFolderBlocked& operator=(const CopiesFolderBlocked&) = delete;

  private:
    std::filesystem::path m_folder;
};

} // namespace bn::test
