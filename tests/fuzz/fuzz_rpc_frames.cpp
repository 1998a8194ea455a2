// fuzz-libs: bnmindmanagertypelib bncom
// The serving side of the wire on arbitrary bytes: a client's Hello, then calls whose arguments are
// read against real descriptions (arrays of VARIANT through the add-in interface, references and
// arrays through Invoke), then whatever follows. No object is served, so every call is read in full
// and answered with an error; the channel must close, never crash or read out of bounds.
#include "platform/com/rpc/Connection.h"
#include "typelib/AddInDesigner.h"
#include "typelib/MindManager.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void drain(int fd)
{
    char buffer[65536];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16000) return 0; // the frames and their replies fit the socket buffers: nothing blocks
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    fcntl(pair[1], F_SETFL, O_NONBLOCK);
    if (size > 0 && write(pair[1], data, size) != ssize_t(size)) {
        close(pair[0]);
        close(pair[1]);
        return 0;
    }
    shutdown(pair[1], SHUT_WR);
    {
        auto connection = std::make_shared<bn::com::rpc::Connection>(pair[0], bn::com::rpc::Connection::Role::Server);
        for (int round = 0; round < 4 && connection->isOpen(); ++round) {
            connection->service();
            drain(pair[1]);
        }
        if (connection->isOpen()) connection->close(false);
    }
    close(pair[1]);
    return 0;
}
