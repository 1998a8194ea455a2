#include "Brennic/core/FaceName.h"

#include <mutex>
#include <unordered_map>

struct FaceName::Entry {
    std::u16string name;
    size_t users = 0;
};

namespace {

// The names in use, each once; an entry goes with its last user. Fonts are plain values that any
// thread may copy, hence the lock.
struct Table {
    std::mutex lock;
    std::unordered_map<std::u16string_view, FaceName::Entry*> entries;  // keys view the entries' names
};

Table& table()
{
    static Table* const instance = new Table;  // never destroyed: fonts may outlive static destruction
    return *instance;
}

} // namespace

FaceName::Entry* FaceName::Acquire(std::u16string_view name)
{
    if (name.empty()) return nullptr;
    Table& t = table();
    const std::lock_guard guard(t.lock);
    if (const auto it = t.entries.find(name); it != t.entries.end()) {
        ++it->second->users;
        return it->second;
    }
    auto* entry = new Entry{std::u16string(name), 1};
    try {
        t.entries.emplace(entry->name, entry);
    } catch (...) {
        delete entry;
        throw;
    }
    return entry;
}

void FaceName::AddUser(Entry* entry)
{
    if (!entry) return;
    Table& t = table();
    const std::lock_guard guard(t.lock);
    ++entry->users;
}

void FaceName::Release(Entry* entry)
{
    if (!entry) return;
    Table& t = table();
    const std::lock_guard guard(t.lock);
    if (--entry->users != 0) return;
    t.entries.erase(entry->name);
    delete entry;
}

FaceName::FaceName(const FaceName& other) : m_entry(other.m_entry)
{
    AddUser(m_entry);
}

FaceName& FaceName::operator=(const FaceName& other)
{
    AddUser(other.m_entry);  // first, in case other is this
    Release(m_entry);
    m_entry = other.m_entry;
    return *this;
}

FaceName& FaceName::operator=(FaceName&& other) noexcept
{
    if (this != &other) {
        Release(m_entry);
        m_entry = other.m_entry;
        other.m_entry = nullptr;
    }
    return *this;
}

const std::u16string& FaceName::str() const
{
    static const std::u16string none;
    return m_entry ? m_entry->name : none;
}
