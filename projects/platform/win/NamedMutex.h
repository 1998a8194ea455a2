// A mutex shared between processes by name: an exclusive flock on a file in runtimeFolder(). The lock
// belongs to the object (its open file), so two objects of the same name exclude each other even in
// one process, and the kernel releases it when the process dies. One object is used by one thread at
// a time.
#pragma once
#include "platform/com/Types.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

// Qt defines `forever` as a macro: kept out of this header, whichever is included first.
#pragma push_macro("forever")
#undef forever

namespace bn::win {

class BN_COM_API NamedMutex {
public:
    static constexpr std::chrono::milliseconds forever{-1};

    // Opens (creating when missing) the lock file of `name`; see isValid().
    explicit NamedMutex(std::string_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False when the lock file could not be opened; every lock then fails.
    bool isValid() const { return m_fd >= 0; }
    bool tryLock();
    // Waits up to `timeout` (forever: without limit); false when the time ran out.
    bool lock(std::chrono::milliseconds timeout = forever);
    void unlock();
    bool isLocked() const { return m_locked; }

    // The lock file of `name`: a readable prefix of the name plus a hash of all of it, so any text
    // (folder separators, "..", very long names) gives one plain file name.
    static std::filesystem::path lockFilePath(std::string_view name);

private:
    int m_fd = -1;
    bool m_locked = false;
};

// Holds a NamedMutex for the life of a scope.
class NamedMutexGuard {
public:
    explicit NamedMutexGuard(NamedMutex& mutex, std::chrono::milliseconds timeout = NamedMutex::forever)
        : m_mutex(mutex), m_owns(mutex.lock(timeout)) {}
    ~NamedMutexGuard()
    {
        if (m_owns)
            m_mutex.unlock();
    }
    NamedMutexGuard(const NamedMutexGuard&) = delete;
    NamedMutexGuard& operator=(const NamedMutexGuard&) = delete;

    bool owns() const { return m_owns; }

private:
    NamedMutex& m_mutex;
    bool m_owns;
};

} // namespace bn::win

#pragma pop_macro("forever")
