/*
 * Serves an archive's bytes to minizip from memory or from a file descriptor. functions() gives
 * callbacks through which minizip's file name is the ArchiveFile itself. read goes through readAt:
 * memory is copied directly, and large file reads go straight to pread. Smaller ones pass through
 * four cached 16 KiB blocks, and the least recently used block is replaced. A short read sets
 * failed_, which error reports. copy reads without moving minizip's position.
 */
#include "platform/zip/ArchiveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bn::zip {

ArchiveFile::~ArchiveFile()
{
    // Only objects made from a descriptor hold one; a memory archive keeps -1.
    if (fd_ >= 0)
        ::close(fd_);
}

ArchiveFile* ArchiveFile::openFile(const std::string& path)
{
    // Non-blocking, so that a pipe named like a document cannot hold the open up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd < 0 ? nullptr : ofRegularFile(fd);
}

ArchiveFile* ArchiveFile::openDescriptor(int fd)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // The duplicate belongs to this object and is closed with it. pread leaves the shared file
    // offset unmoved.
    return copy < 0 ? nullptr : ofRegularFile(copy);
}

ArchiveFile* ArchiveFile::ofRegularFile(int fd)
{
    struct stat st {};
    // Also rejects the non-blocking handle of a pipe or device, which the open above let through.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return new ArchiveFile(fd, static_cast<size_t>(st.st_size));
}

zlib_filefunc64_def ArchiveFile::functions()
{
    zlib_filefunc64_def f{};
    f.zopen64_file = &ArchiveFile::open;
    f.zread_file = &ArchiveFile::read;
    f.zwrite_file = &ArchiveFile::write;
    f.ztell64_file = &ArchiveFile::tell;
    f.zseek64_file = &ArchiveFile::seek;
    f.zclose_file = &ArchiveFile::closeFile;
    f.zerror_file = &ArchiveFile::error;
    f.opaque = nullptr;
    return f;
}

voidpf ZCALLBACK ArchiveFile::open(voidpf, const void* name, int mode)
{
    // Only reading is served; a request for write mode fails the open.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto* f = static_cast<ArchiveFile*>(const_cast<void*>(name));
    // Each open starts at offset 0 with no error from an earlier use.
    f->pos_ = 0;
    f->failed_ = false;
    return f;
}

size_t ArchiveFile::readFile(void* buf, size_t size, size_t at)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd_, static_cast<char*>(buf) + got, size - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

const ArchiveFile::Block& ArchiveFile::block(size_t start)
{
    Block* oldest = &blocks_[0];
    for (Block& b : blocks_) {
        if (b.bytes && b.start == start) {
            b.lastUse = ++clock_;
            return b;
        }
        // Unused blocks keep lastUse 0, so they are filled before a block in use is replaced.
        if (b.lastUse < oldest->lastUse)
            oldest = &b;
    }
    if (!oldest->bytes)
        oldest->bytes = std::make_unique<unsigned char[]>(kBlock);
    oldest->start = start;
    // Shorter than kBlock at the end of the file: for size_ 40000 and start 32768, length is 7232.
    oldest->length = readFile(oldest->bytes.get(), std::min(kBlock, size_ - start), start);
    oldest->lastUse = ++clock_;
    return *oldest;
}

size_t ArchiveFile::readAt(void* buf, size_t size)
{
    // A position past the end, which seek allows, leaves nothing to read.
    const size_t left = pos_ < size_ ? size_ - pos_ : 0;
    const size_t wanted = size < left ? size : left;
    if (wanted == 0)
        return 0;
    if (data_) {
        std::memcpy(buf, data_ + pos_, wanted);
        return wanted;
    }
    // A read at least a block long goes straight to the file, so it does not push the cached
    // blocks out.
    if (wanted >= kBlock)
        return readFile(buf, wanted, pos_);
    size_t done = 0;
    while (done < wanted) {
        const size_t at = pos_ + done;
        // A read may span two blocks. At pos_ 16380, 10 bytes come as 4 from block 0 and 6 from
        // block 16384.
        const Block& b = block(at - at % kBlock);
        const size_t offset = at - b.start;
        // The block came up short because the file read stopped early; the read ends with what it
        // has.
        if (offset >= b.length)
            break;
        const size_t n = std::min(wanted - done, b.length - offset);
        std::memcpy(static_cast<char*>(buf) + done, b.bytes.get() + offset, n);
        done += n;
    }
    return done;
}

size_t ArchiveFile::copy(void* buf, size_t size, uint64_t at)
{
    if (at >= size_)
        return 0;
    const size_t wanted = std::min<uint64_t>(size, size_ - at);
    if (data_) {
        std::memcpy(buf, data_ + at, wanted);
        return wanted;
    }
    return readFile(buf, wanted, static_cast<size_t>(at));
}

uLong ZCALLBACK ArchiveFile::read(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* f = static_cast<ArchiveFile*>(stream);
    const size_t n = f->readAt(buf, size);
    f->pos_ += n;
    // Any shortfall, even at the archive's end, marks the stream failed for error().
    if (n != size)
        f->failed_ = true;
    return static_cast<uLong>(n);
}

// No byte is ever written; open already refuses write mode.
uLong ZCALLBACK ArchiveFile::write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK ArchiveFile::tell(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->pos_; }

long ZCALLBACK ArchiveFile::seek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* f = static_cast<ArchiveFile*>(stream);
    ZPOS64_T base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = f->pos_; break;
    case ZLIB_FILEFUNC_SEEK_END: base = f->size_; break;
    default: return -1;
    }
    // minizip moves back by an offset that wraps around (an unsigned long gone below 0), and past
    // the end as in a file (reads there fail): it steps over a torn extra field of a directory record
    // by its claimed length, which may run past the archive's end, and reads nothing there.
    f->pos_ = static_cast<size_t>(base + offset);
    // The position is not clipped here; readAt finds nothing beyond size_, and the short read is
    // then reported as an error.
    return 0;
}

// Closing leaves the object and its descriptor as they are; they go when the object is destroyed.
int ZCALLBACK ArchiveFile::closeFile(voidpf, voidpf) { return 0; }

int ZCALLBACK ArchiveFile::error(voidpf, voidpf stream) { return static_cast<ArchiveFile*>(stream)->failed_ ? 1 : 0; }

} // namespace bn::zip
