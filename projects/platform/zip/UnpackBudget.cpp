/*
 * Makes every check before counting anything, so a rejected entry leaves packed_, used_ and
 * togetherInflated_ unchanged.
 */
#include "platform/zip/UnpackBudget.h"

namespace bn::zip
{

UnpackBudget::Verdict UnpackBudget::take(const EntryInfo& entry, uint64_t factor, bool together)
{
    const uint64_t inflated = entry.uncompressedSize;
    // packed_ never exceeds archiveSize_, because each take checks this first, so the subtraction
    // cannot wrap.
    if (entry.compressedSize > archiveSize_ - packed_) return Verdict::Bomb;
    if (!InflatesBelievably(inflated, entry.compressedSize)) return Verdict::Bomb;
    if (together && (inflated > UINT64_MAX - togetherInflated_ || !TogetherFits(togetherInflated_ + inflated, archiveSize_)))
        return Verdict::BombTogether;
    // Dividing avoids overflowing inflated * factor: with 100 bytes left and factor 3, 34 is
    // rejected because 34 > 33.
    if (factor != 0 && inflated > (memory_ - used_) / factor) return Verdict::OverMemory;
    used_ += inflated * factor;
    packed_ += entry.compressedSize;
    if (together) togetherInflated_ += inflated;
    return Verdict::Take;
}

bool UnpackBudget::hold(uint64_t bytes)
{
    if (bytes > memory_ - used_) return false;
    used_ += bytes;
    return true;
}

} // namespace bn::zip
