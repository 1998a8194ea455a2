// A task's lock on its way to and from a MindManager topic, which has no lock of its own: it travels
// as custom attributes of the adapter's group, "TaskLocked" and "TaskNotesLocked" ("TRUE" or "FALSE")
// and "LockPassword", the password as the task keeps it (a salted hash, never the password itself).
// Only a task that has a lock or a password writes them, so a map without locks carries none; a topic
// that carries none leaves the task's lock as it is.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "typelib/Brennic.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::u16string_view kTaskLocked = u"TaskLocked";
inline constexpr std::u16string_view kTaskNotesLocked = u"TaskNotesLocked";
inline constexpr std::u16string_view kLockPassword = u"LockPassword";

struct TopicLock {
    bool locked = false;
    bool notesLocked = false;
    std::u16string password; // as the task keeps it

    // Whether there is anything to carry: a lock, a notes lock or a password kept for the next lock.
    bool Any() const { return locked || notesLocked || !password.empty(); }
    bool operator==(const TopicLock&) const = default;
};

// The task's lock (ITask::GetLockInfo); none when the call fails.
TopicLock LoadTaskLock(ITask* task);
// Gives the task `lock` (ITask::SetLockInfo, which keeps a hashed password as it is).
HRESULT SaveTaskLock(ITask* task, const TopicLock& lock);

// Writes the three values when the lock has anything to carry. With `clearHeld`, a lock with nothing
// to carry writes them empty where the topic holds them (`get`), so an old lock does not come back.
void WriteTopicLock(const TopicLock& lock, const SetTopicAttribute& set, const GetTopicAttribute* clearHeld = nullptr);
// The lock the topic carries; none when it carries no "TaskLocked".
std::optional<TopicLock> ReadTopicLock(const GetTopicAttribute& get);
