// The bytes of an archive for minizip's I/O callbacks: a file opened for reading or a block of
// memory. A read that returns less than asked counts as an error: minizip only asks for bytes it
// expects to exist, and its own stdio callbacks let a read past the end pass as success, so a
// truncated archive would be read with made-up fields.
//
// minizip reads the records of an archive a field at a time, often a single byte, and moves back
// and forth between the central directory at the end and the entries' data: reads from a file go
// through a few blocks of the file kept in memory, so the system is asked once per block, not once
// per field.
#pragma once
#include <ioapi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bn::zip {

class ArchiveFile {
public:
    ArchiveFile(const void* data, size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // A regular file at a UTF-8 path; null when it cannot be opened for reading or is no regular file.
    static ArchiveFile* openFile(const std::string& path);
    // A duplicate of the open descriptor `fd` (read at given offsets, so the caller's position
    // stays); null when it is no regular file.
    static ArchiveFile* openDescriptor(int fd);
    // Callbacks whose open function takes an ArchiveFile* in place of a file name.
    static zlib_filefunc64_def functions();
    size_t size() const { return size_; }
    // Up to `size` bytes from `at` on, past minizip and its position; how many there were.
    size_t copy(void* buf, size_t size, uint64_t at);

private:
    ArchiveFile(int fd, size_t size) : fd_(fd), size_(size) {}
    // Takes `fd` over; closes it and gives null when it is no regular file.
    static ArchiveFile* ofRegularFile(int fd);

    static voidpf ZCALLBACK open(voidpf opaque, const void* name, int mode);
    static uLong ZCALLBACK read(voidpf opaque, voidpf stream, void* buf, uLong size);
    static uLong ZCALLBACK write(voidpf opaque, voidpf stream, const void* buf, uLong size);
    static ZPOS64_T ZCALLBACK tell(voidpf opaque, voidpf stream);
    static long ZCALLBACK seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int ZCALLBACK closeFile(voidpf opaque, voidpf stream);
    static int ZCALLBACK error(voidpf opaque, voidpf stream);

    static constexpr size_t kBlock = 16 * 1024;
    struct Block {
        std::unique_ptr<unsigned char[]> bytes; // kBlock bytes once used
        size_t start = 0;
        size_t length = 0; // bytes read from start on
        unsigned lastUse = 0;
    };

    size_t readAt(void* buf, size_t size);
    size_t readFile(void* buf, size_t size, size_t at);
    // The block of the file that begins at `start` (a multiple of kBlock), read when not at hand.
    const Block& block(size_t start);

    int fd_ = -1;
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool failed_ = false;
    std::array<Block, 4> blocks_;
    unsigned clock_ = 0;
};

} // namespace bn::zip
