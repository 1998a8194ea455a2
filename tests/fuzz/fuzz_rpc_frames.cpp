// fuzz-libs: bncom_internal
// The bytes a local server reads from its automation channel: any stream of frames is served,
// answered or ends the channel with a protocol error, never read out of bounds. Each input is the
// whole stream a fresh server channel receives before its peer hangs up.
#include "platform/com/rpc/Connection.h"
#include "platform/com/rpc/Connections.h"

#include <csignal>
#include <memory>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

using bn::com::rpc::Connection;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::signal(SIGPIPE, SIG_IGN); // the peer hangs up before it reads the answers
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024) return 0; // one socket buffer; longer streams say nothing new
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    // Large enough for the whole input, so the write below never blocks.
    const int buffer = 256 * 1024;
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(pair[1], data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    ::shutdown(pair[1], SHUT_WR);
    {
        // As the server process holds its channel: shared, and in the table of open channels.
        const auto connection = std::make_shared<Connection>(pair[0], Connection::Role::Server);
        bn::com::rpc::connections::add(connection);
        for (int round = 0; round < 64 && connection->isOpen(); ++round)
            connection->service();
        connection->close(false);
    }
    ::close(pair[1]);
    return 0;
}
