// One end of a channel: a connected stream socket, non-blocking, with the bytes received but not
// yet taken as frames, and the descriptors that came with them. Knows nothing about what the
// frames mean.
#pragma once
#include "platform/com/rpc/Frame.h"

#include <deque>
#include <sys/socket.h>

namespace bn::com::rpc {

class Channel {
public:
    explicit Channel(int fd); // takes the descriptor over
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // Sends a finished frame whole, after `before` (frames waiting to go with it) in the same
    // write. While the socket is full it keeps reading, so two ends that write at once cannot block
    // each other. False when the peer is gone.
    bool send(const Writer& frame, const std::vector<uint8_t>& before = {});
    bool send(const std::vector<uint8_t>& before, const std::vector<uint8_t>& frame);

    // Moves what the socket holds into the buffer without blocking. False at end of stream or on
    // an error: the peer is gone.
    bool readAvailable();
    // Waits until the socket is readable; timeoutMs < 0 waits without limit. False on timeout.
    bool waitReadable(int timeoutMs);
    // Reads for at most `spinUs` microseconds without sleeping, until bytes come. A peer in the
    // middle of a conversation answers within microseconds, sooner than a sleeping process is woken
    // (on a virtual machine a wake-up costs more than the whole call). Arrived: bytes came; Closed:
    // the peer is gone; Nothing: the time ran out.
    enum class Spin { Arrived, Closed, Nothing };
    Spin readSpinning(int spinUs);

    bool hasBuffered() const { return inPos_ < in_.size(); }

    enum class Next { Frame, Incomplete, Bad };
    // Takes the next whole frame from the buffer, with the descriptors it passed. Bad: the size
    // field is out of range, or the frame names descriptors that did not come.
    Next next(Reader& frame);

    // Whether `fd` is a connected stream socket of this machine whose other end belongs to this user;
    // `maker` (when given) is the process that made the other end.
    static bool isOwnSocket(int fd, pid_t* maker = nullptr);

private:
    // Sends the `count` parts one after another, `fds` with the first bytes.
    bool sendParts(iovec* parts, size_t count, const std::vector<int>& fds);
    // Queues the descriptors a read brought; false when they broke the limits.
    bool takeDescriptors(msghdr& message);
    // Gives the frame whose size field the buffer holds its whole room at once: growing by doubling
    // would copy a large frame several times, the old and the new buffer held together each time.
    void reserveFrame();

    int fd_;
    std::vector<uint8_t> in_;
    size_t inPos_ = 0;
    std::deque<int> fdsIn_; // descriptors received, in the order their frames come
};

} // namespace bn::com::rpc
