#include "platform/com/rpc/ServerProcess.h"

#include "platform/win/FileIo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bn::com::rpc {

namespace {

constexpr std::string_view kChannelVariable = "BN_COM_CHANNEL_FD";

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

    // Everything the children need is built before fork: after it only async-signal-safe calls
    // are allowed, as other threads of this process may hold locks.
    const std::string channel = std::string(kChannelVariable) + "=" + std::to_string(pair[1]);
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
            ::fcntl(pair[1], F_SETFD, 0); // the channel, and only it, survives exec
            ::execve(program.c_str(), argv, env.data());
            ::_exit(127);
        }
        if (server > 0) {
            const ssize_t n = ::write(pidPipe[1], &server, sizeof server);
            ::_exit(n == ssize_t(sizeof server) ? 0 : 1);
        }
        ::_exit(1);
    }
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
