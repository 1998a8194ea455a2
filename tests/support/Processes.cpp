#include "support/Processes.h"

#include "support/TempEnv.h"

#include "platform/win/ProcessFigures.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace bn::test
{
namespace
{

// posix_spawn's argument vector over `argv`, which must outlive it, closed by a null.
std::vector<char*> spawnArguments(std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ProcessRun runProcess(const std::string& program, const std::vector<std::string>& args, std::chrono::milliseconds limit)
{
    // Output goes to files, not pipes: nothing can block on a full pipe, and a server the program
    // leaves running cannot hold the run open.
    const std::string dir = makeTempDir("run");
    const std::string outFile = dir + "/out", errFile = dir + "/err";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers = spawnArguments(argv);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProcessRun run;
    if (spawned != 0) return run;
    if (const std::optional<int> status = waitOrKill(pid, limit, &run.peakKb); status && WIFEXITED(*status))
        run.status = WEXITSTATUS(*status);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

pid_t startProcess(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers = spawnArguments(argv);
    pid_t pid = 0;
    return posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) == 0 ? pid : -1;
}

ProcessRun runProgram(const std::string& name, const std::vector<std::string>& args, std::chrono::milliseconds limit)
{
    return runProcess(binDir() + "/" + name, args, limit);
}

namespace
{

// Waits up to `limit` for `pid` to end and reaps it: its wait status and the peak size its wait
// tells, in kB. `between` runs between the looks.
std::optional<std::pair<int, long>> reap(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& between)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        rusage usage{};
        const pid_t r = wait4(pid, &status, WNOHANG, &usage);
        if (r == pid) return std::pair{status, long(usage.ru_maxrss)};
        if (between) between();
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit, long* peakKb)
{
    // A child started by posix_spawn counts the peak of this process, whose memory it shared until
    // its exec, as its own: its wait reports that peak when the child's is lower (a test that held
    // much before the child started). So the child's own peak is read while it runs as well.
    long seenKb = 0;
    const std::string id = std::to_string(pid);
    const auto reaped = reap(pid, limit, [&] {
        if (peakKb) seenKb = std::max(seenKb, bn::win::peakMemoryKb(id));
    });
    if (!reaped) return std::nullopt;
    if (peakKb) *peakKb = reaped->second > bn::win::peakMemoryKb() ? reaped->second : std::max(seenKb, 1L);
    return reaped->first;
}

std::optional<int> waitOrKill(pid_t pid, std::chrono::milliseconds limit, long* peakKb)
{
    const std::optional<int> status = waitForExit(pid, limit, peakKb);
    if (!status) {
        kill(pid, SIGKILL);
        waitForExit(pid);
    }
    return status;
}

bool exitedWith(const std::optional<int>& status, int code)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

void becomeSubreaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    const pid_t self = getpid();
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0) continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the last ')'.
        const std::string text = readFile("/proc/" + std::string(entry->d_name) + "/stat");
        const size_t paren = text.rfind(')');
        if (paren == std::string::npos) continue;
        std::istringstream rest(text.substr(paren + 1));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        if (parent == self) children.push_back(pid);
    }
    closedir(proc);
    return children;
}

long killAndReapChildren()
{
    long peakKb = 0;
    for (pid_t pid : childProcesses()) {
        // Read before the kill: an ended process no longer tells it, and its wait may tell ours.
        const long seenKb = bn::win::peakMemoryKb(std::to_string(pid));
        kill(pid, SIGKILL);
        long reapedKb = 0;
        if (seenKb > 0) {
            waitForExit(pid, kProcessLimit, &reapedKb);
        } else {
            // Ended or ending (a server adopted once the process that started it ended, as bndoc's
            // MindManager is): only its wait tells its peak, which also counts what the process that
            // started it held then, so it bounds it from above.
            if (const auto reaped = reap(pid, kProcessLimit, {})) reapedKb = reaped->second;
        }
        peakKb = std::max({peakKb, seenKb, reapedKb});
    }
    return peakKb;
}

long reapEndedChildren()
{
    long peakKb = 0;
    for (pid_t pid : childProcesses()) {
        long reapedKb = 0;
        waitForExit(pid, kProcessLimit, &reapedKb);
        peakKb = std::max(peakKb, reapedKb);
    }
    return peakKb;
}

} // namespace bn::test
