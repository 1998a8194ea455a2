#include "platform/win/ShellOpen.h"

#include "platform/win/ChildDescriptors.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bn::win {

namespace {

// How long a failing opener is waited for: 2 seconds in steps of 20 ms.
constexpr long kOpenerPollNanoseconds = 20'000'000;
constexpr int kOpenerPolls = 100;

bool isExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The command's full path, found before forking: after fork only async-signal-safe calls are
// allowed, and the PATH search of execvp allocates.
std::string resolveCommand(const std::string& command)
{
    if (command.find('/') != std::string::npos)
        return isExecutableFile(command) ? command : std::string();
    const char* pathEnv = std::getenv("PATH");
    std::string_view path = pathEnv && *pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = path.find(':');
        std::string_view dir = path.substr(0, colon);
        if (dir.empty())
            dir = ".";
        std::string candidate;
        candidate.append(dir).append("/").append(command);
        if (isExecutableFile(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        path.remove_prefix(colon + 1);
    }
}

// Runs in the grandchild: nothing but async-signal-safe calls. A quiet program gets /dev/null for
// its standard streams: the desktop opener reports a missing viewer with lines of shell noise that
// mean nothing to the user, who learns of the failure from the caller instead.
[[noreturn]] void execDetached(const char* program, char* const argv[], int errorPipe, bool quiet)
{
    setsid();
    if (quiet) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            if (null > STDERR_FILENO) close(null);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Descriptors of this process (a COM channel, open documents) must not live on in the viewer;
    // the error pipe is close-on-exec already and stays usable until exec.
    closeOnExecFrom(STDERR_FILENO + 1);
    execve(program, argv, environ);
    const int err = errno;
    ssize_t written = write(errorPipe, &err, sizeof err);
    (void)written;
    _exit(127);
}

bool startProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& name,
                  bool quiet)
{
    if (program.empty() || program.find('\0') != std::string::npos || !isExecutableFile(program))
        return false;
    for (const std::string& argument : arguments)
        if (argument.find('\0') != std::string::npos)
            return false;

    // Built before forking, like the path: the grandchild only reads it.
    std::vector<std::string> words{name};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it unseen.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;

    // Fork twice: the child exits at once and is reaped here, the grandchild is adopted by init, so
    // nothing is left for this process to wait for.
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0)
            execDetached(program.c_str(), argv.data(), fds[1], quiet);
        if (grandchild < 0) _exit(1);
        // The opener hands the target on and ends; one that ends at once with a failure (xdg-open
        // with a target it cannot open, or with more than one argument) must not pass for opened.
        // One still running after the wait has started the viewer itself and is left to run.
        const struct timespec step {0, kOpenerPollNanoseconds};
        for (int waited = 0; waited < kOpenerPolls; ++waited) {
            int status = 0;
            const pid_t done = waitpid(grandchild, &status, WNOHANG);
            if (done == grandchild) _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 2);
            if (done < 0 && errno != EINTR) break;
            nanosleep(&step, nullptr);
        }
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int err = 0;
    ssize_t n;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (n > 0)
        started = false;
    return started;
}

} // namespace

bool shellOpen(const std::string& target)
{
    return shellOpen(target, {});
}

bool shellOpen(const std::string& target, const std::vector<std::string>& arguments)
{
    if (target.empty() || target.find('\0') != std::string::npos)
        return false;
    const char* override = std::getenv("BN_SHELL_OPEN");
    const std::string command = override && *override ? override : "xdg-open";
    std::vector<std::string> words{target};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return startProgram(resolveCommand(command), words, command, true);
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    return startDetached(program, arguments, program);
}

bool startDetached(const std::string& program, const std::vector<std::string>& arguments, const std::string& name)
{
    return startProgram(program, arguments, name, false);
}

} // namespace bn::win
