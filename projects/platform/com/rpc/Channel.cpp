#include "platform/com/rpc/Channel.h"

#include "platform/com/rpc/Traffic.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace bn::com::rpc {

namespace {
// Bytes kept buffered before reading stops: one largest frame and a little more.
constexpr size_t kMaxBuffered = size_t(kMaxFrameSize) + (64u << 10);
// Descriptors received and not yet taken by their frames: a peer passing more breaks the channel.
constexpr size_t kMaxDescriptorsIn = 16;
// Frames from this size on are handed over without a copy; smaller ones are copied, so the buffer
// keeps its room for the frames that follow.
constexpr size_t kHandOverFrom = 1u << 20;
}

Channel::Channel(int fd) : fd_(fd)
{
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    fcntl(fd_, F_SETFD, FD_CLOEXEC);
}

Channel::~Channel() { close(); }

void Channel::close()
{
    for (int fd : fdsIn_) ::close(fd);
    fdsIn_.clear();
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
}

bool Channel::isOwnSocket(int fd, pid_t* maker)
{
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    int value = 0;
    socklen_t len = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &len) != 0 || value != AF_UNIX) return false;
    len = sizeof value;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &len) != 0 || value != SOCK_STREAM) return false;
    ucred cred{};
    len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != geteuid()) return false;
    if (maker) *maker = cred.pid;
    return true;
}

bool Channel::send(const Writer& frame, const std::vector<uint8_t>& before)
{
    // On the stack: this is every call's and every reply's way out.
    std::array<iovec, Writer::kMaxRuns + 1> parts;
    size_t count = 0;
    const auto add = [&](const uint8_t* data, size_t size) {
        if (size > 0) parts[count++] = {const_cast<uint8_t*>(data), size};
    };
    add(before.data(), before.size());
    frame.forEachRun(add);
    return sendParts(parts.data(), count, frame.descriptors());
}

bool Channel::send(const std::vector<uint8_t>& before, const std::vector<uint8_t>& bytes)
{
    iovec parts[2];
    size_t count = 0;
    for (const std::vector<uint8_t>* run : {&before, &bytes})
        if (!run->empty()) parts[count++] = {const_cast<uint8_t*>(run->data()), run->size()};
    return sendParts(parts, count, {});
}

bool Channel::sendParts(iovec* parts, size_t count, const std::vector<int>& fds)
{
    size_t first = 0; // the first part not sent whole; the parts before it are gone
    bool started = false;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFrameDescriptors)];
    while (fd_ >= 0 && first < count) {
        msghdr message{};
        message.msg_iov = parts + first;
        message.msg_iovlen = count - first;
        if (!started && !fds.empty()) {
            if (fds.size() > kMaxFrameDescriptors) return false;
            message.msg_control = control;
            message.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
            std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
        }
        ++detail::trafficCounts().sends;
        const ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            started = true;
            for (size_t left = size_t(n); left > 0;) {
                iovec& part = parts[first];
                const size_t taken = std::min(left, part.iov_len);
                part.iov_base = static_cast<uint8_t*>(part.iov_base) + taken;
                part.iov_len -= taken;
                left -= taken;
                if (part.iov_len == 0) ++first;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const bool room = in_.size() - inPos_ < kMaxBuffered;
            pollfd p{fd_, short(POLLOUT | (room ? POLLIN : 0)), 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) return false;
            if (p.revents & POLLIN) readAvailable();
            if (p.revents & (POLLERR | POLLNVAL)) return false;
            continue;
        }
        return false;
    }
    return fd_ >= 0;
}

bool Channel::readAvailable()
{
    if (fd_ < 0) return false;
    if (inPos_ > 0 && inPos_ == in_.size()) {
        in_.clear();
        inPos_ = 0;
    }
    uint8_t chunk[64 << 10];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFrameDescriptors)];
    while (in_.size() - inPos_ < kMaxBuffered) {
        reserveFrame();
        iovec part{chunk, sizeof chunk};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(fd_, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n > 0 && !takeDescriptors(message)) return false;
        if (n > 0) {
            in_.insert(in_.end(), chunk, chunk + n);
            // A stream socket hands over all it holds: a short read emptied it.
            if (size_t(n) < sizeof chunk) return true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false; // end of stream or a socket error
    }
    return true;
}

void Channel::reserveFrame()
{
    uint32_t size = 0;
    if (in_.size() - inPos_ < sizeof size) return;
    std::memcpy(&size, in_.data() + inPos_, sizeof size);
    const size_t end = inPos_ + sizeof size + size;
    // Room not yet written to takes no memory, so a peer that announces a frame it never sends
    // costs nothing.
    if (size <= kMaxFrameSize && end > in_.capacity()) in_.reserve(end);
}

bool Channel::waitReadable(int timeoutMs)
{
    if (fd_ < 0) return true; // reading will report the closed end
    pollfd p{fd_, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r != 0;
    }
}

Channel::Spin Channel::readSpinning(int spinUs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::microseconds(spinUs);
    const size_t before = in_.size() - inPos_;
    for (;;) {
        if (!readAvailable()) return Spin::Closed;
        if (in_.size() - inPos_ != before) return Spin::Arrived;
        if (Clock::now() >= deadline) return Spin::Nothing;
    }
}

bool Channel::takeDescriptors(msghdr& message)
{
    bool ok = (message.msg_flags & MSG_CTRUNC) == 0; // descriptors the kernel had to drop
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            if (fdsIn_.size() < kMaxDescriptorsIn)
                fdsIn_.push_back(fd);
            else {
                ::close(fd);
                ok = false;
            }
        }
    }
    return ok;
}

Channel::Next Channel::next(Reader& frame)
{
    const size_t available = in_.size() - inPos_;
    uint32_t size = 0;
    if (available < sizeof size) return Next::Incomplete;
    std::memcpy(&size, in_.data() + inPos_, sizeof size);
    if (size == 0 || size > kMaxFrameSize) return Next::Bad;
    if (available - sizeof size < size) return Next::Incomplete;
    const size_t start = inPos_ + sizeof size, end = start + size;
    Descriptors fds;
    if (in_[start] & kCarriesDescriptors) {
        // The descriptors came with the frame's first bytes, so they are in by now.
        const uint8_t count = in_[end - 1];
        if (size < 2 || count == 0 || count > kMaxFrameDescriptors || fdsIn_.size() < count) return Next::Bad;
        for (uint8_t i = 0; i < count; ++i) {
            fds.add(fdsIn_.front());
            fdsIn_.pop_front();
        }
    }
    if (size >= kHandOverFrom) {
        // A large frame is handed over in the buffer it arrived in, not copied: the bytes after it
        // (a few frames at most) start the next buffer.
        std::vector<uint8_t> after(in_.begin() + std::ptrdiff_t(end), in_.end());
        in_.resize(end);
        frame = Reader(std::move(in_), start, std::move(fds));
        in_ = std::move(after);
        inPos_ = 0;
        return Next::Frame;
    }
    frame = Reader(std::vector<uint8_t>(in_.begin() + std::ptrdiff_t(start), in_.begin() + std::ptrdiff_t(end)), 0,
                   std::move(fds));
    inPos_ = end;
    // Keep the buffer from growing with every frame: drop what was taken once it is most of it.
    if (inPos_ == in_.size()) {
        in_.clear();
        inPos_ = 0;
    } else if (inPos_ > (1u << 20) && inPos_ > in_.size() / 2) {
        in_.erase(in_.begin(), in_.begin() + std::ptrdiff_t(inPos_));
        inPos_ = 0;
    }
    return Next::Frame;
}

} // namespace bn::com::rpc
