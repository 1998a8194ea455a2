#include "Addapters/mmcommon/ImportLimits.h"

#include <gtest/gtest.h>

namespace {

// A topic tree of `fanOut` subtopics per topic down to `levels`, without building it: a node is
// its level.
struct Tree {
    int levels;
    int fanOut;
    mutable long long visited = 0;
    std::vector<int> operator()(int level) const
    {
        ++visited;
        return level < levels ? std::vector<int>(size_t(fanOut), level + 1) : std::vector<int>();
    }
};

} // namespace

TEST(ImportLimits, TopicsAndLevels)
{
    const struct { int levels, fanOut, roots; bool fits; } cases[] = {
        {1000, 1, 1, true},     // as deep as a document goes
        {1001, 1, 1, false},
        {1, 0, 32767, true},    // as many topics as a document holds, as root topics of several maps
        {1, 0, 32768, false},
        {5, 10, 1, true},       // 11,111 topics
        {6, 10, 1, false},      // 111,111 topics
    };
    for (const auto& c : cases) {
        ImportLimits limits;
        Tree tree{c.levels, c.fanOut};
        for (int i = 0; i < c.roots; ++i)
            limits.Add(1, 1, tree);
        EXPECT_EQ(limits.Fits(), c.fits) << c.levels << " " << c.fanOut << " " << c.roots;
    }
}

TEST(ImportLimits, StopsOnceItNoLongerFits)
{
    // A hostile map, a million levels deep: the walk neither recurses nor goes on to the bottom.
    ImportLimits limits;
    Tree deep{1000000, 1};
    EXPECT_FALSE(limits.Add(1, 1, deep));
    EXPECT_LE(deep.visited, 1001);
    EXPECT_EQ(limits.Deepest(), 1001);
}
