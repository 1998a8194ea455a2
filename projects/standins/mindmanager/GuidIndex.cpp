/*
 * Maps a 16-byte GUID to a MapTopic pointer in an open-addressed table that uses linear probing.
 * Text is parsed and split into two 64-bit halves, `home` mixes them into a starting slot, and
 * `locate` walks forward to the matching slot or the first empty one. `insert` fills that slot,
 * `find` reads it, and `erase` empties it and then shifts later entries of the run back. The slot
 * count is a power of two (64, then doubling), so wrapping is a mask, and `insert` grows the table
 * before it passes half full, which keeps an empty slot for `locate` to stop at.
 */
#include "standins/mindmanager/GuidIndex.h"

#include "platform/com/Guid.h"

#include <cstring>
#include <new>
#include <sys/mman.h>

namespace bn::standins::mm {

namespace {

// Spreads every input bit over the whole word; `home` keeps only the low bits, so GUIDs that
// differ only in a few bytes still land apart.
uint64_t mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

} // namespace

template <class T> T* GuidIndex::PageAllocator<T>::allocate(size_t n)
{
    constexpr size_t kHuge = size_t(2) << 20;
    const size_t bytes = n * sizeof(T);
    // Example: 64 slots of 32 bytes are 2,048 bytes, aligned to 32; from 65,536 slots (2 MiB) on,
    // the block is aligned to 2 MiB.
    const size_t align = bytes >= kHuge ? kHuge : alignof(T);
    // aligned_alloc needs a size that is a multiple of the alignment, hence the rounding up.
    void* p = std::aligned_alloc(align, (bytes + align - 1) / align * align);
    if (!p) throw std::bad_alloc();
    if (align == kHuge) madvise(p, bytes, MADV_HUGEPAGE); // a hint: refused, the table still works
    return static_cast<T*>(p);
}
// `allocate` is defined here, not in the header, so the vector of slots needs this instantiation.
template struct GuidIndex::PageAllocator<GuidIndex::Slot>;

bool GuidIndex::key(std::u16string_view guid, uint64_t& high, uint64_t& low)
{
    const auto parsed = com::guidFromString(guid);
    if (!parsed) return false;
    key(*parsed, high, low);
    return true;
}

void GuidIndex::key(const GUID& guid, uint64_t& high, uint64_t& low)
{
    static_assert(sizeof(GUID) == 16);
    // The halves are the GUID's bytes in memory order; two GUIDs are equal exactly when both
    // halves are.
    std::memcpy(&high, &guid, 8);
    std::memcpy(&low, reinterpret_cast<const char*>(&guid) + 8, 8);
}

size_t GuidIndex::home(uint64_t high, uint64_t low) const
{
    // GUIDs in files are not always random: mixed, so that neighbours do not share slots.
    return size_t(mix(high ^ mix(low))) & (slots_.size() - 1);
}

size_t GuidIndex::locate(uint64_t high, uint64_t low) const
{
    // The table must not be empty, or the mask underflows: `insert` grows first, and `find` and
    // `erase` return early on an empty table.
    const size_t mask = slots_.size() - 1;
    size_t i = home(high, low);
    while (slots_[i].topic && (slots_[i].high != high || slots_[i].low != low)) i = (i + 1) & mask;
    return i;
}

void GuidIndex::grow()
{
    decltype(slots_) old;
    old.swap(slots_);
    // Every entry is placed again, since its home depends on the mask; `count_` is unchanged.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& s : old)
        if (s.topic) slots_[locate(s.high, s.low)] = s;
}

bool GuidIndex::insert(std::u16string_view guid, MapTopic* topic)
{
    uint64_t high = 0, low = 0;
    if (!topic || !key(guid, high, low)) return false;
    // Example: with 32 entries in 64 slots, the 33rd gives 66 > 64, so the table grows to 128.
    if ((count_ + 1) * 2 > slots_.size()) grow(); // at most half full: probes stay short
    Slot& slot = slots_[locate(high, low)];
    // An existing key keeps its count and only takes the new topic.
    if (!slot.topic) ++count_;
    slot = {high, low, topic};
    return true;
}

void GuidIndex::erase(std::u16string_view guid, const MapTopic* topic)
{
    uint64_t high = 0, low = 0;
    if (slots_.empty() || !key(guid, high, low)) return;
    size_t i = locate(high, low);
    // Only the topic still stored is removed, so a stale erase after the GUID was given to another
    // topic does nothing.
    if (slots_[i].topic != topic || !topic) return;
    // Linear probing without tombstones: later entries of the run move back into the hole.
    const size_t mask = slots_.size() - 1;
    slots_[i] = Slot{};
    --count_;
    for (size_t j = (i + 1) & mask; slots_[j].topic; j = (j + 1) & mask) {
        // Example with mask 7, hole at 2: an entry at 4 whose home is 3 gives 1 < 2 and stays; one
        // whose home is 1 gives 3 ≥ 2 and moves to 2.
        const size_t want = home(slots_[j].high, slots_[j].low);
        // Moves back when its home is not in the cyclic range (i, j].
        if (((j - want) & mask) >= ((j - i) & mask)) {
            slots_[i] = slots_[j];
            slots_[j] = Slot{};
            i = j;
        }
    }
}

MapTopic* GuidIndex::find(std::u16string_view guid) const
{
    uint64_t high = 0, low = 0;
    if (slots_.empty() || !key(guid, high, low)) return nullptr;
    return slots_[locate(high, low)].topic;
}

MapTopic* GuidIndex::find(const GUID& guid) const
{
    if (slots_.empty()) return nullptr;
    uint64_t high = 0, low = 0;
    key(guid, high, low);
    return slots_[locate(high, low)].topic;
}

void GuidIndex::clear()
{
    slots_.clear();
    count_ = 0;
}

} // namespace bn::standins::mm
