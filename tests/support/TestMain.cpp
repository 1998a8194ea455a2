#include "support/TempEnv.h"

#include <filesystem>
#include <gtest/gtest.h>

// Under AddressSanitizer an allocation that cannot be served returns null (and new throws), as
// without it: tests that run out of memory on purpose check how the code copes with that.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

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
