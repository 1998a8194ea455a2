// Checked handle tables. Window, device-context, bitmap and module handles cross interfaces as
// 32-bit ids; a table maps each id to the object it stands for. An id is never cast to a pointer:
// an id that is not in the table is refused (nullptr), so a stale or forged handle cannot reach
// memory. Tables hold void* so this library stays free of Qt; each kind has its own table, which
// keeps a window id from ever being taken for a bitmap.
#pragma once
#include "platform/com/Types.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace bn::win {

class BN_COM_API HandleTable {
public:
    // `firstId` is where the counter starts; 0 is never issued.
    explicit HandleTable(uint32_t firstId = 1);
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // The id of `object`, issuing a new one when it has none yet; 0 for a null object or a full table.
    // Ids come from a counter that wraps and skips live ids, so a freed id is not handed out again soon.
    uint32_t add(void* object);
    // The object of `id`, nullptr when the id is 0 or not live.
    void* lookup(uint32_t id) const;
    // The id of `object`, 0 when it has none.
    uint32_t idOf(const void* object) const;
    // Forgets `id`; false when it was not live.
    bool remove(uint32_t id);
    // Forgets the id of `object`; false when it had none.
    bool removeObject(const void* object);
    size_t size() const;

    template <class T> T* get(uint32_t id) const { return static_cast<T*>(lookup(id)); }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<uint32_t, void*> m_objects;
    std::unordered_map<const void*, uint32_t> m_ids;
    uint32_t m_next;
};

// One table per kind for the whole process: QWidget* windows, QPainter* device contexts,
// QPixmap*/QImage* bitmaps, and module handles of loaded libraries.
BN_COM_API HandleTable& windowHandles();
BN_COM_API HandleTable& dcHandles();
BN_COM_API HandleTable& bitmapHandles();
BN_COM_API HandleTable& moduleHandles();

} // namespace bn::win
