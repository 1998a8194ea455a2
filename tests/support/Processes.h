// Programs started by tests: run one to its end with a time limit, wait for a process of ours, and
// leave nothing behind. A test process that starts local servers makes itself their reaper
// (becomeSubreaper): servers are detached from their clients, and only so can the test see their
// exit status. Header-only. (RunProgram.h runs a tool of the program folder and waits without a
// limit; runProcess runs any program and kills it when its time is up.)
#pragma once
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bn::test
{

inline constexpr std::chrono::seconds kProcessLimit{30};

struct ProcessRun {
    std::optional<int> status; // the wait status; none when the program had to be killed
    std::string output;        // standard output and error, interleaved

    bool exitedWith(int code) const { return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code; }
    bool failed() const { return status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0; }
};

// Waits at most `limit` for a child (or reparented server) of this process; its wait status.
inline std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds limit = kProcessLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs `program` with `args` in this process's environment and waits for its end; one killed
// after `limit` has no status.
inline ProcessRun runProcess(const std::string& program, const std::vector<std::string>& args,
                             std::chrono::milliseconds limit = kProcessLimit)
{
    ProcessRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return run;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return run;
    }
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, size_t(n));
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            while ((n = read(out[0], buffer, sizeof buffer)) > 0)
                run.output.append(buffer, size_t(n));
            run.status = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(out[0]);
    return run;
}

// Orphaned descendants (detached servers) become children of this process.
inline void becomeSubreaper()
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
}

// The children of this process, from /proc.
inline std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t paren = text.rfind(')');
        if (paren == std::string::npos) continue;
        std::istringstream rest(text.substr(paren + 1));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        if (parent == getpid()) children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// Kills and reaps whatever child is left.
inline void killAndReapChildren()
{
    for (pid_t pid : childProcesses()) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

} // namespace bn::test
