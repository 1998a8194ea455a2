/*
 * Hands one word to the notifier over a local stream socket. The socket path is built from the
 * runtime folder, then a non-blocking connect, a single send of the word and a line feed, and a
 * close.
 */
#include "Addins/Alarm/common/NotifierLink.h"

#include "platform/win/Folders.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

std::filesystem::path NotifierLink::SocketPath()
{
    const std::filesystem::path folder = bn::win::runtimeFolder();
    // With no runtime folder the path stays empty, and post then fails.
    return folder.empty() ? folder : folder / SocketName;
}

bool NotifierLink::post(std::string_view word)
{
    const std::string path = SocketPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zero-filled, so keeping the path below sun_path's size leaves room for its
    // terminating zero.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());

    // Non-blocking throughout: a notifier that hangs or lags must not stall the program's window.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool posted = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (posted) {
        const std::string line = std::string(word) + "\n";
        // A short or blocked send counts as a failure. MSG_NOSIGNAL keeps a notifier that has gone
        // from raising SIGPIPE here.
        posted = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(line.size());
    }
    ::close(fd);
    return posted;
}
