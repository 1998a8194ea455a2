#include "platform/win/Handles.h"

#include <limits>

namespace bn::win {

HandleTable::HandleTable(uint32_t firstId) : m_next(firstId == 0 ? 1 : firstId) {}

uint32_t HandleTable::add(void* object)
{
    if (!object)
        return 0;
    std::lock_guard lock(m_mutex);
    if (auto it = m_ids.find(object); it != m_ids.end())
        return it->second;
    if (m_objects.size() >= std::numeric_limits<uint32_t>::max() - 1)
        return 0;
    uint32_t id = m_next;
    while (id == 0 || m_objects.count(id))
        ++id;  // wraps past the top and skips 0 and the live ids
    m_next = id + 1;
    m_objects.emplace(id, object);
    m_ids.emplace(object, id);
    return id;
}

void* HandleTable::lookup(uint32_t id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
}

uint32_t HandleTable::idOf(const void* object) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_ids.find(object);
    return it == m_ids.end() ? 0 : it->second;
}

bool HandleTable::remove(uint32_t id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_objects.find(id);
    if (it == m_objects.end())
        return false;
    m_ids.erase(it->second);
    m_objects.erase(it);
    return true;
}

bool HandleTable::removeObject(const void* object)
{
    std::lock_guard lock(m_mutex);
    auto it = m_ids.find(object);
    if (it == m_ids.end())
        return false;
    m_objects.erase(it->second);
    m_ids.erase(it);
    return true;
}

size_t HandleTable::size() const
{
    std::lock_guard lock(m_mutex);
    return m_objects.size();
}

// Function-local statics: built on first use, so a handle made during another module's static
// initialisation still finds its table. Each kind counts in its own range, so an id of one kind is
// not also a live id of another unless hundreds of millions of handles were made.
HandleTable& windowHandles() { static HandleTable t(0x00000001); return t; }
HandleTable& dcHandles() { static HandleTable t(0x10000000); return t; }
HandleTable& bitmapHandles() { static HandleTable t(0x20000000); return t; }
HandleTable& moduleHandles() { static HandleTable t(0x30000000); return t; }

} // namespace bn::win
