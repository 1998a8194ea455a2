#include "support/TempEnv.h"

#include <filesystem>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::string root = bn::test::tempRoot();
    bn::test::pointEnvironmentAt(root);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (!std::getenv("BN_KEEP_TEST_DIRS"))
        std::filesystem::remove_all(root, ec);
    return rc;
}
