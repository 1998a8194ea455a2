#include "platform/com/rpc/ServerProcess.h"

#include "platform/win/ChildDescriptors.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bn::com::rpc {

namespace {

constexpr std::string_view kChannelVariable = "BN_COM_CHANNEL_FD";
// The server finds its channel on the first number after the standard streams, whatever number
// it had here.
constexpr int kChannelFd = STDERR_FILENO + 1;
// The servers' log is started afresh beyond this size, the last one kept beside it.
constexpr std::uintmax_t kServerLogLimit = 1024 * 1024;

// Where servers started by clients of this user write their warnings when the client has no
// terminal: a file of the user's state folder, so they neither land in the client's own output
// files nor get lost. -1 when it cannot be opened.
int openServerLog()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = bn::win::stateFolder() / "brennic";
    bn::win::makeUserFolder(folder);
    const fs::path log = folder / "LocalServers.log";
    if (fs::is_regular_file(log, ec) && fs::file_size(log, ec) > kServerLogLimit)
        fs::rename(log, fs::path(log).concat(".1"), ec);
    return ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The line that opens a server's part of the log, up to its process id (which only the server
// knows, and writes after it).
std::string logHeading(const std::string& program)
{
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (::localtime_r(&now, &local)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(when) + " " + program + " -Embedding, process ";
}

// Writes `heading`, this process's id and a line break to `fd`: async-signal-safe.
void writeHeading(int fd, const std::string& heading)
{
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    *--p = '\n';
    unsigned long id = static_cast<unsigned long>(::getpid());
    do {
        *--p = char('0' + id % 10);
        id /= 10;
    } while (id);
    ssize_t n = ::write(fd, heading.data(), heading.size());
    n = ::write(fd, p, size_t(end - p));
    (void)n;
}

// Places `fd` on a number above the server's own ones, so that no dup2 of the server's set-up
// overwrites it before it was used.
int lift(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, kChannelFd + 1); }

} // namespace

bool startServer(const std::string& program, int& fd, pid_t& pid)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    int pidPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) {
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }

    // What the server gets instead of the client's standard streams: nothing to read, output that
    // goes nowhere, and warnings in the servers' log; a client run by hand in a terminal keeps its
    // terminal for them, where the developer looks.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const int nullFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int logFd = terminal ? -1 : openServerLog();
    const std::string heading = logHeading(program);

    // Everything the children need is built before fork: after it only async-signal-safe calls
    // are allowed, as other threads of this process may hold locks.
    const std::string channel = std::string(kChannelVariable) + "=" + std::to_string(kChannelFd);
    std::vector<char*> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        if (entry.substr(0, kChannelVariable.size() + 1) != std::string(kChannelVariable) + "=") env.push_back(*e);
    }
    env.push_back(const_cast<char*>(channel.c_str()));
    env.push_back(nullptr);
    char embedding[] = "-Embedding";
    char* const argv[] = {const_cast<char*>(program.c_str()), embedding, nullptr};

    const pid_t child = ::fork();
    if (child == 0) {
        // The intermediate child starts the server and ends at once: the server is reparented
        // and never becomes a zombie of the client.
        const pid_t server = ::fork();
        if (server == 0) {
            ::setsid();
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            // The server holds its standard streams, its channel and nothing else of the client:
            // a pipe the client holds open must end when the client closes it, not when the
            // server ends.
            const int channelEnd = lift(pair[1]);
            const int nothing = lift(nullFd);
            const int errors = terminal ? -1 : lift(logFd >= 0 ? logFd : nullFd);
            if (channelEnd < 0 || nothing < 0 || (!terminal && errors < 0)) ::_exit(127);
            if (::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(nothing, STDOUT_FILENO) < 0 ||
                (errors >= 0 && ::dup2(errors, STDERR_FILENO) < 0) || ::dup2(channelEnd, kChannelFd) < 0)
                ::_exit(127);
            if (logFd >= 0) writeHeading(STDERR_FILENO, heading);
            bn::win::closeOnExecFrom(kChannelFd + 1);
            ::execve(program.c_str(), argv, env.data());
            ::_exit(127);
        }
        if (server > 0) {
            const ssize_t n = ::write(pidPipe[1], &server, sizeof server);
            ::_exit(n == ssize_t(sizeof server) ? 0 : 1);
        }
        ::_exit(1);
    }
    if (nullFd >= 0) ::close(nullFd);
    if (logFd >= 0) ::close(logFd);
    ::close(pair[1]);
    ::close(pidPipe[1]);
    bool ok = child > 0;
    pid = 0;
    if (ok) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ok = bn::win::readAll(pidPipe[0], &pid, sizeof pid) && pid > 0;
    }
    ::close(pidPipe[0]);
    if (!ok) {
        ::close(pair[0]);
        return false;
    }
    fd = pair[0];
    return true;
}

} // namespace bn::com::rpc
