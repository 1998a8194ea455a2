// The source of the entry being added: an open file descriptor, a file the writer opens, a block
// of memory, or nothing (a folder). Reads in pieces and keeps the count and CRC-32 of what was read.
#pragma once
#include "Addapters/xml/ZipArchive.h"
#include "Addapters/xml/ZipTime.h"

#include <cstddef>
#include <cstdint>
#include <zlib.h>

class ZipInput {
public:
    ZipInput() = default;
    ZipInput(const ZipInput&) = delete;
    ZipInput& operator=(const ZipInput&) = delete;
    ~ZipInput() { close(); }

    ZRESULT openHandle(int fd, uint32_t givenSize); // givenSize 0: unknown for a stream
    ZRESULT openFile(const char* path);
    ZRESULT openMemory(const void* data, uint32_t size);
    void openFolder();
    // Data deflated elsewhere, of `size` bytes before deflating: an entry from memory that reads nothing.
    void openDeflated(uint32_t size, uint32_t crc);
    // The data before deflating, inflated from `deflated` (which must outlive the input) as it is read.
    ZRESULT openInflating(const ZipDeflated& deflated);

    // Unknown size: -1.
    int64_t size() const { return size_; }
    uint32_t attributes() const { return attributes_; }
    const ZipTimes& times() const { return times_; }

    // The next piece of at most `capacity` bytes: memory is handed out in place, a file is read
    // into `buffer`. Returns the piece's length, 0 at the end, -1 on a read failure.
    ptrdiff_t next(unsigned char* buffer, size_t capacity, const unsigned char*& piece);
    uint64_t bytesRead() const { return read_; }
    uint32_t crc() const { return crc_; }

    void close();

private:
    ZRESULT openDescriptor(int fd, bool owned, uint32_t givenSize);

    int fd_ = -1;
    bool ownsFd_ = false;
    bool stream_ = false; // disk files are read from their start, streams from where they are
    const unsigned char* memory_ = nullptr;
    size_t memorySize_ = 0;
    bool folder_ = false;
    z_stream inflater_{};
    bool inflating_ = false;

    int64_t size_ = -1;
    uint32_t attributes_ = 0;
    ZipTimes times_;
    uint64_t read_ = 0;
    uint32_t crc_ = 0;
};
