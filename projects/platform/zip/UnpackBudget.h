// What one open of an archive may unpack: each entry is weighed by its own packed bytes before it
// is inflated (beyond FreeInflation an entry may grow at most MaxInflationRatio times, as only a
// zip bomb or blank data does), all the entries an open reads together by the archive's size
// (packed bytes claimed beyond it belong to entries that share their data) and by the memory
// the open may take. An entry that several records name is weighed once, when it is first read.
// Entries taken together (a map's attachments) may unpack together to FreeInflation, or beyond it
// to at most MaxInflationRatio times the archive's size, so that many entries each just within
// FreeInflation cannot add up to gigabytes from a small file. Weighed by the archive's size, not by
// their own packed bytes, the rule does not depend on the order they are taken in: a writer that
// keeps its archive large enough for what its entries unpack to (storing some unpacked, say) knows
// that it reads again (TogetherFits).
#pragma once
#include "platform/zip/ZipReader.h"

#include <cstdint>
#include <set>
#include <string>

namespace bn::zip
{

class UnpackBudget
{
  public:
    static constexpr uint64_t FreeInflation = uint64_t(64) << 20;
    static constexpr uint64_t MaxInflationRatio = 200;
    // Whether an entry of `packed` bytes may inflate to `inflated` by the rule above.
    static bool InflatesBelievably(uint64_t inflated, uint64_t packed)
    {
        return inflated <= FreeInflation || packed >= (inflated + MaxInflationRatio - 1) / MaxInflationRatio;
    }

    // Whether entries taken together that unpack to `inflated` fit an archive of `archiveSize` bytes.
    static bool TogetherFits(uint64_t inflated, uint64_t archiveSize)
    {
        return InflatesBelievably(inflated, archiveSize);
    }

    // BombTogether: the entry is believable alone, not with those taken together before it.
    enum class Verdict { Take, Bomb, BombTogether, OverMemory };

    // `memory`: the most the open may hold, counting each unpacked byte `factor` times as the
    // caller gives it (a parsed document takes several times its text).
    UnpackBudget(uint64_t archiveSize, uint64_t memory) : archiveSize_(archiveSize), memory_(memory) {}

    // Whether the entry may be unpacked; its bytes are then counted (`factor` times in memory, 0 for
    // bytes unpacked as they are used and not held), and with those taken `together` before.
    Verdict take(const EntryInfo& entry, uint64_t factor = 1, bool together = false);
    // Counts bytes held without unpacking (an entry kept as stored); false when over the memory.
    bool hold(uint64_t bytes);
    uint64_t used() const { return used_; }
    // What the entries taken together so far unpack to.
    uint64_t togetherInflated() const { return togetherInflated_; }

  private:
    uint64_t archiveSize_;
    uint64_t memory_;
    uint64_t packed_ = 0;
    uint64_t used_ = 0;
    uint64_t togetherInflated_ = 0;
};

} // namespace bn::zip
