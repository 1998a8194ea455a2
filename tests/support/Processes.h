// Programs and processes started by tests: run one to its end, wait for one of ours, and leave
// nothing behind. Every wait is bounded, so a test whose process hangs fails instead of hanging.
// A test process that starts local servers makes itself their reaper (becomeSubreaper): servers are
// detached from their clients, and only so can the test see their exit status.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bn::test
{

inline constexpr std::chrono::seconds kProcessLimit{30};

struct ProcessRun {
    int status = -1; // the exit code; -1 when it did not start, ended by a signal or was killed at its limit
    std::string out; // standard output
    std::string err; // standard error
    long peakKb = -1; // the most memory it held at once (its peak resident size), when it ended by itself
};

// Runs `program` (a path) with `args`, without a shell, in this process's environment, and waits
// for its end; one still running after `limit` is killed.
ProcessRun runProcess(const std::string& program, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit = kProcessLimit);
// The same for a program of the program folder (binDir()), named by its file name.
ProcessRun runProgram(const std::string& name, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit = kProcessLimit);

// Starts `program` (a path) with `args`, without a shell, and returns at once: the child's id, -1
// when it could not start. Its output goes where this process's goes.
pid_t startProcess(const std::string& program, const std::vector<std::string>& args);

// Waits at most `limit` for a child (or reparented server) of this process: its wait status, none
// when it did not end in time or is not ours. `peakKb`, when given, receives the most memory the
// process held at once (its peak resident size).
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit = kProcessLimit, long* peakKb = nullptr);
// The same, and one still running after `limit` is killed and reaped: none then.
std::optional<int> waitOrKill(pid_t pid, std::chrono::milliseconds limit = kProcessLimit, long* peakKb = nullptr);
// How many times larger a peak is under AddressSanitizer, whose allocator keeps freed memory and
// adds its own: a bound on a peak is multiplied by it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kPeakSlack = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr long kPeakSlack = 4;
#else
inline constexpr long kPeakSlack = 1;
#endif
#else
inline constexpr long kPeakSlack = 1;
#endif

// Whether a wait status says the process exited normally with `code`.
bool exitedWith(const std::optional<int>& status, int code);

// Orphaned descendants (detached servers) become children of this process.
void becomeSubreaper();
// The children of this process, from /proc: the servers reparented to it included.
std::vector<pid_t> childProcesses();
// Kills and reaps whatever child is left; returns the largest peak resident size among them, in kB
// (0 without one). A child that had already ended counts with its wait's figure, which may hold
// what the process that started it held at the time.
long killAndReapChildren();
// Waits for the children to end by themselves and reaps them; returns the largest peak resident size
// among them, in kB (0 without one).
long reapEndedChildren();

} // namespace bn::test
