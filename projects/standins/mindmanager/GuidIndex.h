// Topics by GUID in one flat table: a lookup touches one slot (or a few next to it) whatever the
// size of the map, so Find costs about the same in a map of 300 topics and of 30,000.
#pragma once
#include "platform/com/Types.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace bn::standins::mm {

class MapTopic;

class GuidIndex {
public:
    // False (and nothing stored) when `guid` is not a braced GUID.
    bool insert(std::u16string_view guid, MapTopic* topic);
    // Removes the entry when it holds `topic`.
    void erase(std::u16string_view guid, const MapTopic* topic);
    // nullptr when absent; `guid` braced, in any case.
    MapTopic* find(std::u16string_view guid) const;
    // The same for a GUID already parsed (Find parses the caller's text once).
    MapTopic* find(const GUID& guid) const;
    size_t size() const { return count_; }
    void clear();

private:
    struct alignas(32) Slot { // one cache line holds two whole slots: a lookup reads one line
        uint64_t high = 0, low = 0;
        MapTopic* topic = nullptr; // nullptr: empty
    };
    static bool key(std::u16string_view guid, uint64_t& high, uint64_t& low);
    static void key(const GUID& guid, uint64_t& high, uint64_t& low);
    size_t home(uint64_t high, uint64_t low) const;
    size_t locate(uint64_t high, uint64_t low) const; // the slot holding the key, or an empty one
    void grow();

    // Big tables go on huge pages where the system allows: a lookup then costs no page-table walk.
    template <class T> struct PageAllocator {
        using value_type = T;
        PageAllocator() = default;
        template <class U> PageAllocator(const PageAllocator<U>&) {}
        T* allocate(size_t n); // for Slot only
        void deallocate(T* p, size_t) { std::free(p); }
        template <class U> bool operator==(const PageAllocator<U>&) const { return true; }
    };
    std::vector<Slot, PageAllocator<Slot>> slots_;
    size_t count_ = 0;
};

} // namespace bn::standins::mm
