/*
 * Opens an entry's source and records its size, external attributes and timestamps. The source is
 * a descriptor, a path, a memory block, raw deflated data to inflate, or a folder. next then hands
 * out the data piece by piece, counting the bytes and keeping a running CRC-32. close ends the
 * inflater and closes any descriptor the input opened itself. Disk files and folders take their
 * attributes and times from fstat. Streams, memory and inflated data get a plain regular-file
 * attribute and the time of the call.
 */
#include "Addapters/xml/ZipInput.h"

#include "Addapters/xml/ZipDeflatePipe.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// External attributes: MS-DOS bits in the low byte, Unix type and permission bits in the high word.
constexpr uint32_t kDosReadOnly = 0x01;
constexpr uint32_t kDosDirectory = 0x10;
constexpr uint32_t kUnixDirectory = 0x40000000;
constexpr uint32_t kUnixRegular = 0x80000000;
constexpr uint32_t kUnixOwnerRead = 0x01000000;
constexpr uint32_t kUnixOwnerWrite = 0x00800000;
constexpr uint32_t kFolderAttributes = 0x41C00010;

// The birth time is asked of the descriptor itself through an empty path with AT_EMPTY_PATH. It is
// used only when the kernel sets STATX_BTIME in stx_mask.
timespec creationTime(int fd, const struct stat& st)
{
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return timespec{static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)};
    return st.st_mtim; // file systems without a birth time
}

} // namespace

ZRESULT ZipInput::openDescriptor(int fd, bool owned, uint32_t givenSize)
{
    struct stat st {};
    // fd_ is not set yet, so close() would not release an owned descriptor; it is closed here. The
    // code is ZR_NOFILE for an owned descriptor and ZR_ARGS for the caller's.
    if (fstat(fd, &st) != 0) {
        if (owned)
            ::close(fd);
        return owned ? ZR_NOFILE : ZR_ARGS;
    }
    fd_ = fd;
    ownsFd_ = owned;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        const bool dir = S_ISDIR(st.st_mode);
        const bool readOnly = (st.st_mode & S_IWUSR) == 0;
        // Example: a writable regular file gives kUnixRegular | kUnixOwnerRead | kUnixOwnerWrite =
        // 0x81800000, with no DOS bit set.
        attributes_ = (readOnly ? kDosReadOnly : 0) | (dir ? kDosDirectory : 0) |
                      (dir ? kUnixDirectory : kUnixRegular) | kUnixOwnerRead | (readOnly ? 0 : kUnixOwnerWrite);
        size_ = st.st_size;
        times_ = ZipTimesOfFile(st.st_mtim, st.st_atim, creationTime(fd, st));
        // With stream_ false, next reads with pread at the count read so far, so the data starts
        // at byte 0 whatever the descriptor's position.
        stream_ = false;
    } else {
        attributes_ = kUnixRegular;
        size_ = givenSize != 0 ? int64_t(givenSize) : -1;
        times_ = ZipTimesNow();
        stream_ = true;
    }
    return ZR_OK;
}

ZRESULT ZipInput::openHandle(int fd, uint32_t givenSize)
{
    if (fd < 0)
        return ZR_ARGS;
    return openDescriptor(fd, false, givenSize);
}

ZRESULT ZipInput::openFile(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ZR_NOFILE;
    return openDescriptor(fd, true, 0);
}

ZRESULT ZipInput::openMemory(const void* data, uint32_t size)
{
    if (!data || size == 0)
        return ZR_ARGS;
    memory_ = static_cast<const unsigned char*>(data);
    memorySize_ = size;
    size_ = size;
    attributes_ = kUnixRegular;
    times_ = ZipTimesNow();
    return ZR_OK;
}

void ZipInput::openDeflated(uint32_t size, uint32_t crc)
{
    size_ = size;
    // read_ already equals the size, so next returns 0 at once, and the count and the CRC stay as
    // given.
    read_ = size;
    crc_ = crc;
    attributes_ = kUnixRegular;
    times_ = ZipTimesNow();
}

ZRESULT ZipInput::openInflating(const ZipDeflated& deflated)
{
    // Negative window bits: raw DEFLATE data, as the pipe makes it.
    if (inflateInit2(&inflater_, -MAX_WBITS) != Z_OK)
        return ZR_NOALLOC;
    inflating_ = true;
    inflater_.next_in = const_cast<Bytef*>(deflated.data.data());
    inflater_.avail_in = static_cast<uInt>(deflated.data.size());
    size_ = static_cast<int64_t>(deflated.size);
    attributes_ = kUnixRegular;
    times_ = ZipTimesNow();
    return ZR_OK;
}

void ZipInput::openFolder()
{
    folder_ = true;
    size_ = 0;
    attributes_ = kFolderAttributes;
    times_ = ZipTimesNow();
}

ptrdiff_t ZipInput::next(unsigned char* buffer, size_t capacity, const unsigned char*& piece)
{
    size_t n = 0;
    if (memory_) {
        // The piece points into the caller's block at the count read so far and is capped by what
        // remains. At the end of the block it has 0 bytes.
        n = std::min(capacity, memorySize_ - static_cast<size_t>(read_));
        piece = memory_ + read_;
    } else if (inflating_) {
        inflater_.next_out = buffer;
        inflater_.avail_out = static_cast<uInt>(capacity);
        const int rc = inflate(&inflater_, Z_NO_FLUSH);
        n = capacity - inflater_.avail_out;
        // Data that ends before its stream does is damaged.
        if ((rc != Z_OK && rc != Z_STREAM_END) || (n == 0 && rc != Z_STREAM_END))
            return -1;
        piece = buffer;
    } else if (fd_ >= 0) {
        for (;;) {
            // A stream is read from its current position. A disk file is read with pread, which
            // leaves the descriptor's own position untouched.
            const ssize_t r = stream_ ? ::read(fd_, buffer, capacity)
                                          : ::pread(fd_, buffer, capacity, static_cast<off_t>(read_));
            // A read interrupted by a signal is retried.
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                return -1;
            n = static_cast<size_t>(r);
            break;
        }
        piece = buffer;
    }
    // The count and CRC cover only what was handed out, so after the last piece they describe the
    // whole entry. A folder or unopened input returns 0 and leaves both unchanged.
    if (n > 0) {
        read_ += n;
        crc_ = static_cast<uint32_t>(crc32_z(crc_, piece, n));
    }
    return static_cast<ptrdiff_t>(n);
}

void ZipInput::close()
{
    // The flags are reset, so a second call from the destructor does nothing more. A descriptor
    // the caller owns is never closed here.
    if (inflating_)
        inflateEnd(&inflater_);
    inflating_ = false;
    if (ownsFd_ && fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
}
