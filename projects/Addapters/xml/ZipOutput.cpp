/*
 * Writes archive bytes to a duplicated or newly created descriptor, or to a memory block. It keeps
 * an archive-relative position for memory and a base offset for a file that already held data.
 * Every failure goes through failWith, so the first error code stays for the writer to report.
 */
#include "Addapters/xml/ZipOutput.h"

#include "platform/win/FileIo.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

ZipOutput::~ZipOutput() { close(); }

ZRESULT ZipOutput::openHandle(int fd)
{
    if (isOpen())
        return ZR_NOTINITED;
    // The output writes to a close-on-exec duplicate, so closing it never closes the caller's
    // descriptor.
    const int dup = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (dup < 0)
        return ZR_NODUPH;
    fd_ = dup;
    struct stat st {};
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return ZR_OK; // a pipe or device: no seeking, offsets from 0
    // Appending writes ignore the position, so headers cannot be rewritten in place; the archive
    // starts at the end of the file.
    const bool appending = (fcntl(fd_, F_GETFL) & O_APPEND) != 0;
    // Example: a descriptor positioned at byte 100 gives base 100, and seek(30) later moves to
    // byte 130. If lseek fails, the base stays 0 and seeking stays off.
    const off_t pos = lseek(fd_, 0, appending ? SEEK_END : SEEK_CUR);
    if (pos >= 0) {
        base_ = static_cast<uint64_t>(pos);
        canSeek_ = !appending;
    }
    return ZR_OK;
}

ZRESULT ZipOutput::openFile(const char* path)
{
    if (isOpen())
        return ZR_NOTINITED;
    fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        return ZR_NOFILE;
    struct stat st {};
    canSeek_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    return ZR_OK;
}

ZRESULT ZipOutput::openMemory(void* block, uint32_t size)
{
    if (isOpen())
        return ZR_NOTINITED;
    if (size == 0)
        return ZR_MEMSIZE;
    if (!block) {
        // The block is a private anonymous mapping. mapped_ makes close unmap it; a block the
        // caller gives is never unmapped.
        block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return ZR_NOALLOC;
        mapped_ = true;
    }
    block_ = static_cast<unsigned char*>(block);
    blockSize_ = size;
    canSeek_ = true;
    return ZR_OK;
}

bool ZipOutput::failWith(ZRESULT code)
{
    // Only the first error is kept. It returns false so callers can return its result directly.
    if (error_ == ZR_OK)
        error_ = code;
    return false;
}

bool ZipOutput::write(const void* data, size_t size)
{
    if (block_) {
        // The last byte of the block is never written: a block exactly as large as the archive
        // counts as too small.
        if (position_ + size >= blockSize_)
            return failWith(ZR_MEMSIZE);
        std::memcpy(block_ + position_, data, size);
        position_ += size;
        return true;
    }
    if (fd_ < 0)
        return failWith(ZR_NOTINITED);
    // failWith runs only when writeAll reports a failure.
    return bn::win::writeAll(fd_, data, size) || failWith(ZR_WRITE);
}

bool ZipOutput::seek(uint64_t position)
{
    if (block_) {
        // Unlike write, a seek to exactly blockSize_ is accepted.
        if (position > blockSize_)
            return failWith(ZR_MEMSIZE);
        position_ = static_cast<size_t>(position);
        return true;
    }
    if (fd_ < 0)
        return failWith(ZR_NOTINITED);
    if (!canSeek_)
        return failWith(ZR_SEEK);
    if (lseek(fd_, static_cast<off_t>(base_ + position), SEEK_SET) < 0)
        return failWith(ZR_SEEK);
    return true;
}

bool ZipOutput::close()
{
    bool ok = true;
    // close is also called by the destructor. Resetting the fields makes a second call do nothing
    // and return true.
    if (mapped_ && block_)
        munmap(block_, blockSize_);
    block_ = nullptr;
    mapped_ = false;
    if (fd_ >= 0) {
        ok = ::close(fd_) == 0;
        fd_ = -1;
    }
    return ok;
}
