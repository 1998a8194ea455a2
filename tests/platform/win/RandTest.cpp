#include "platform/win/Rand.h"

#include <gtest/gtest.h>
#include <vector>

TEST(Rand, MatchesTheReferenceSequences)
{
    const struct { unsigned seed; std::vector<int> values; } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {7, {61, 17422, 15215, 7040, 15521}},
    };
    for (const auto& c : cases) {
        bn_srand(c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.values.size(); ++i)
            got.push_back(bn::win::rand());
        EXPECT_EQ(got, c.values) << "seed " << c.seed;
    }
}

TEST(Rand, OneStateForBothNamesAndTheCLibraryUntouched)
{
    std::srand(1);
    const int c1 = std::rand();
    std::srand(1);
    bn::win::srand(1);
    EXPECT_EQ(bn_rand(), 41);
    EXPECT_EQ(bn::win::rand(), 18467);
    EXPECT_EQ(std::rand(), c1);  // the C library's own sequence did not move
}

TEST(Rand, StaysInRange)
{
    bn_srand(12345);
    for (int i = 0; i < 100000; ++i) {
        const int v = bn_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, BN_RAND_MAX);
    }
}
