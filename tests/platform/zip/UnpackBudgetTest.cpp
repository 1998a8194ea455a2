// What one open may unpack: an entry beyond the free size that inflates far beyond its packed
// bytes, packed bytes beyond the archive, and all entries together beyond the memory are refused.
#include "platform/zip/UnpackBudget.h"

#include <gtest/gtest.h>

using bn::zip::EntryInfo;
using bn::zip::UnpackBudget;

namespace
{

EntryInfo entry(uint64_t inflated, uint64_t packed)
{
    EntryInfo e;
    e.uncompressedSize = inflated;
    e.compressedSize = packed;
    return e;
}

TEST(UnpackBudget, WeighsEachEntryByItsPackedBytesAndAllByTheMemory)
{
    constexpr uint64_t MB = 1 << 20;
    UnpackBudget budget(10 * MB, 300 * MB);
    EXPECT_EQ(budget.take(entry(60 * MB, 1000)), UnpackBudget::Verdict::Take) << "blank data under the free size";
    EXPECT_EQ(budget.take(entry(100 * MB, 100 * 1024)), UnpackBudget::Verdict::Bomb) << "1,000 times its packed size";
    EXPECT_EQ(budget.take(entry(100 * MB, MB)), UnpackBudget::Verdict::Take);
    EXPECT_EQ(budget.take(entry(MB, 20 * MB)), UnpackBudget::Verdict::Bomb) << "more packed bytes than the archive";
    EXPECT_EQ(budget.take(entry(50 * MB, MB), 3), UnpackBudget::Verdict::OverMemory) << "150 MB more than 140 left";
    EXPECT_EQ(budget.used(), 160 * MB) << "refused entries count nothing";
    EXPECT_TRUE(budget.hold(140 * MB));
    EXPECT_FALSE(budget.hold(1));
}

// Entries taken together are believed as one entry would be: many each within the free size add up
// to no more than it beyond their packed bytes; entries read alone (Document.xml) do not count.
TEST(UnpackBudget, EntriesTakenTogetherUnpackAsOneMay)
{
    constexpr uint64_t MB = 1 << 20;
    UnpackBudget budget(100 * MB, 4000 * MB);
    EXPECT_EQ(budget.take(entry(60 * MB, 100 * 1024), 3), UnpackBudget::Verdict::Take) << "alone";
    EXPECT_EQ(budget.take(entry(60 * MB, 60 * 1024), 0, true), UnpackBudget::Verdict::Take);
    EXPECT_EQ(budget.take(entry(60 * MB, 60 * 1024), 0, true), UnpackBudget::Verdict::BombTogether)
        << "120 MB from 120 KB";
    EXPECT_EQ(budget.take(entry(60 * MB, 60 * 1024), 1), UnpackBudget::Verdict::Take) << "alone again";
    EXPECT_EQ(budget.togetherInflated(), 60 * MB) << "refused entries count nothing";
    EXPECT_EQ(budget.take(entry(60 * MB, MB), 0, true), UnpackBudget::Verdict::Take) << "120 MB from 1.06 MB";
    EXPECT_EQ(budget.used(), 240 * MB);
}

} // namespace
