/*
 * Converts a lock between the task's lock calls and the topic's attribute callbacks: LoadTaskLock
 * and SaveTaskLock face the task, WriteTopicLock and ReadTopicLock the attribute setter and
 * getter.
 */
#include "Addapters/mmcommon/TopicLock.h"

#include "platform/com/ComBstr.h"

namespace
{

std::u16string_view flagText(bool value)
{
    return value ? u"TRUE" : u"FALSE";
}

} // namespace

TopicLock LoadTaskLock(ITask* task)
{
    TopicLock lock;
    VARIANT_BOOL locked = VARIANT_FALSE, notesLocked = VARIANT_FALSE;
    bn::com::CComBSTR password;
    // A null task or a failed call gives the default lock, unlocked and without a password, so
    // Any() is false and nothing gets written for it.
    if (!task || FAILED(task->GetLockInfo(&locked, &notesLocked, &password))) return lock;
    lock.locked = locked != VARIANT_FALSE;
    lock.notesLocked = notesLocked != VARIANT_FALSE;
    lock.password.assign(password.view());
    return lock;
}

HRESULT SaveTaskLock(ITask* task, const TopicLock& lock)
{
    if (!task) return E_POINTER;
    return task->SetLockInfo(lock.locked ? VARIANT_TRUE : VARIANT_FALSE,
                             lock.notesLocked ? VARIANT_TRUE : VARIANT_FALSE, bn::com::CComBSTR(lock.password));
}

void WriteTopicLock(const TopicLock& lock, const SetTopicAttribute& set, const GetTopicAttribute* clearHeld)
{
    // A lock with nothing to carry still writes when clearHeld finds a TaskLocked value: both
    // flags then go as "FALSE" and the password empty.
    if (!lock.Any() && !(clearHeld && (*clearHeld)(kTaskLocked))) return;
    set(kTaskLocked, flagText(lock.locked));
    set(kTaskNotesLocked, flagText(lock.notesLocked));
    set(kLockPassword, lock.password);
}

std::optional<TopicLock> ReadTopicLock(const GetTopicAttribute& get)
{
    const std::optional<std::u16string> locked = get(kTaskLocked);
    if (!locked) return std::nullopt;
    TopicLock lock;
    // Only the exact text "TRUE" counts, so "true" reads as unlocked, and a missing
    // TaskNotesLocked reads as false.
    lock.locked = *locked == u"TRUE";
    lock.notesLocked = get(kTaskNotesLocked) == std::optional<std::u16string>(u"TRUE");
    lock.password = get(kLockPassword).value_or(u"");
    return lock;
}
