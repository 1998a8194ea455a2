#include "platform/win/FileStamp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace bn::win {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;

uint64_t rotate(uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

// A fast 64-bit digest of a stream of bytes in four lanes: every byte moves its lane, and a
// difference anywhere shows in the result. Not meant to withstand someone forging a collision.
class Digest
{
  public:
    void add(const unsigned char* bytes, size_t size)
    {
        length_ += size;
        while (size > 0) {
            const size_t take = std::min(size, sizeof block_ - filled_);
            std::memcpy(block_ + filled_, bytes, take);
            filled_ += take, bytes += take, size -= take;
            if (filled_ == sizeof block_) {
                mixBlock();
                filled_ = 0;
            }
        }
    }
    uint64_t value()
    {
        std::memset(block_ + filled_, 0, sizeof block_ - filled_);
        mixBlock();
        uint64_t h = length_ * kPrime1;
        for (uint64_t lane : lanes_)
            h = rotate(h ^ (lane * kPrime2), 27) * kPrime1;
        h ^= h >> 33, h *= kPrime2, h ^= h >> 29;
        return h;
    }

  private:
    void mixBlock()
    {
        for (int i = 0; i < 4; ++i) {
            uint64_t word = 0;
            std::memcpy(&word, block_ + i * 8, 8);
            lanes_[i] = rotate(lanes_[i] + word * kPrime2, 31) * kPrime1;
        }
    }

    uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    unsigned char block_[32] = {};
    size_t filled_ = 0;
    uint64_t length_ = 0;
};

} // namespace

FileStamp FileStamp::of(const std::string& path)
{
    FileStamp stamp;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd < 0) {
        // A file that exists but may not be read still has its identity, size and time.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return stamp;
    }
    stamp.exists = true;
    stamp.device = uint64_t(st.st_dev), stamp.inode = uint64_t(st.st_ino), stamp.size = uint64_t(st.st_size);
    stamp.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (fd < 0) return stamp;
    Digest digest;
    // Small and left unfilled: the stamp is taken as a map opens, where a large block cleared
    // first costs more than reading a small map.
    const size_t bufferSize = size_t(std::clamp<off_t>(st.st_size + 1, 1, off_t(64) << 10));
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[bufferSize]);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), bufferSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        digest.add(buffer.get(), size_t(n));
    }
    ::close(fd);
    stamp.readable = ok;
    stamp.digest = ok ? digest.value() : 0;
    return stamp;
}

} // namespace bn::win
