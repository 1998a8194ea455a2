/*
 * Checks that NamedMutex locks by name across processes and within one process. Forked children
 * either report through their exit code or hand over through pipes. Lock files for any name, even
 * one with separators, must lie in the runtime folder, and different names must give different
 * files.
 */
#include "platform/win/NamedMutex.h"
#include "platform/win/Folders.h"
#include "support/Processes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using bn::win::NamedMutex;
using bn::win::NamedMutexGuard;
using namespace std::chrono_literals;

namespace {
const char* const kName = "{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}";

// Runs `body` in a forked child and returns its exit code.
template <class F> int inChild(F body)
{
    // The child leaves through _exit with the body's result and never runs the test framework's
    // shutdown. A child killed or ending abnormally yields -1.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    const std::optional<int> status = bn::test::waitOrKill(pid);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}
} // namespace

TEST(NamedMutex, ExcludesAcrossProcesses)
{
    NamedMutex m(kName);
    ASSERT_TRUE(m.isValid());
    ASSERT_TRUE(m.tryLock());
    // While held here, another process can neither take it at once nor within a wait.
    EXPECT_EQ(inChild([] {
        NamedMutex other(kName);
        // Returns 0 only if the mutex opened and neither the instant try nor the 50 ms wait got
        // the lock.
        return other.isValid() && !other.tryLock() && !other.lock(50ms) ? 0 : 1;
    }), 0);
    m.unlock();
    EXPECT_EQ(inChild([] {
        NamedMutex other(kName);
        // After the parent unlocks, the guard must get the lock well within 5 seconds.
        NamedMutexGuard guard(other, 5s);
        return guard.owns() ? 0 : 1;
    }), 0);
}

TEST(NamedMutex, WaiterGetsItWhenReleased)
{
    NamedMutex m(kName);
    // Two pipes for a handshake: the child reports whether it took the lock, then holds it until
    // the parent writes.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        NamedMutex held(kName);
        char c = held.tryLock() ? 'L' : 'x';
        (void)!write(fromChild[1], &c, 1);
        (void)!read(toChild[0], &c, 1);  // hold until told
        _exit(0);                        // dying releases the lock
    }
    char c = 0;
    ASSERT_EQ(read(fromChild[0], &c, 1), 1);
    ASSERT_EQ(c, 'L');
    EXPECT_FALSE(m.tryLock());
    // isLocked reports only whether this object holds the lock, and here the child does.
    EXPECT_FALSE(m.isLocked());
    c = 'g';
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    // Waiting forever returns only once the child's exit has freed the lock.
    EXPECT_TRUE(m.lock(NamedMutex::forever));
    EXPECT_TRUE(bn::test::exitedWith(bn::test::waitOrKill(pid), 0));
    m.unlock();
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(fd);
}

TEST(NamedMutex, SameNameExcludesInOneProcessAndNamesAreDistinct)
{
    // Two objects with the same name exclude each other even in one process, while a different
    // name is independent.
    NamedMutex a(kName), b(kName), other("another lock");
    ASSERT_TRUE(a.tryLock());
    EXPECT_FALSE(b.tryLock());
    EXPECT_TRUE(other.tryLock());
    {
        a.unlock();
        // With 0 ms the guard tries once without waiting.
        NamedMutexGuard guard(b, 0ms);
        EXPECT_TRUE(guard.owns());
        EXPECT_FALSE(a.tryLock());
    }
    // Leaving the block, the guard's destructor has released b.
    EXPECT_TRUE(a.tryLock());
}

TEST(NamedMutex, LockFileStaysInTheRuntimeFolder)
{
    const auto dir = bn::win::runtimeFolder();
    // Names with separators, dot parts or nothing at all must still map inside the runtime folder.
    for (const char* name : {"../../etc/passwd", "a/b", "..", "", "Global\\x"}) {
        const auto path = NamedMutex::lockFilePath(name);
        EXPECT_EQ(path.parent_path(), dir) << name;
    }
    // Replacing characters must not merge names: "a/b" differs from "a_b", and case is kept.
    EXPECT_NE(NamedMutex::lockFilePath("a/b"), NamedMutex::lockFilePath("a_b"));
    EXPECT_NE(NamedMutex::lockFilePath("Lock"), NamedMutex::lockFilePath("lock"));
}
