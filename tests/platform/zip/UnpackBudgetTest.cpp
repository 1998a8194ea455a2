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

// Entries taken together may unpack to the free size, or beyond it to 200 times the archive's size
// (not their own packed bytes, so the order they are taken in does not matter); entries read alone
// (Document.xml) do not count.
TEST(UnpackBudget, EntriesTakenTogetherUnpackTo200TimesTheArchive)
{
    constexpr uint64_t MB = 1 << 20, KB = 1 << 10;
    UnpackBudget small(300 * KB, 4000 * MB);
    EXPECT_EQ(small.take(entry(60 * MB, 100 * KB), 3), UnpackBudget::Verdict::Take) << "alone";
    EXPECT_EQ(small.take(entry(60 * MB, 60 * KB), 0, true), UnpackBudget::Verdict::Take) << "within the free size";
    EXPECT_EQ(small.take(entry(60 * MB, 60 * KB), 0, true), UnpackBudget::Verdict::BombTogether)
        << "120 MB from a file of 300 KB";
    EXPECT_EQ(small.take(entry(60 * MB, 60 * KB), 1), UnpackBudget::Verdict::Take) << "alone again";
    EXPECT_EQ(small.togetherInflated(), 60 * MB) << "refused entries count nothing";

    UnpackBudget large(MB, 4000 * MB);
    EXPECT_EQ(large.take(entry(60 * MB, 60 * KB), 0, true), UnpackBudget::Verdict::Take);
    EXPECT_EQ(large.take(entry(60 * MB, 60 * KB), 0, true), UnpackBudget::Verdict::Take) << "120 MB from a file of 1 MB";
    EXPECT_EQ(large.used(), 0u) << "kept packed: no memory";
    EXPECT_TRUE(UnpackBudget::TogetherFits(200 * MB, MB));
    EXPECT_FALSE(UnpackBudget::TogetherFits(201 * MB, MB));
    EXPECT_TRUE(UnpackBudget::TogetherFits(64 * MB, 0)) << "the free size";
}

} // namespace
