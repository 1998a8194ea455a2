// Where an archive goes: a file descriptor (duplicated from the caller's or opened by the writer)
// or a memory block. Keeps the first failure of a write or seek; positions are archive-relative,
// the base offset is added for the file.
#pragma once
#include "Addapters/xml/ZipArchive.h"

#include <cstddef>
#include <cstdint>

class ZipOutput {
public:
    ZipOutput() = default;
    ZipOutput(const ZipOutput&) = delete;
    ZipOutput& operator=(const ZipOutput&) = delete;
    ~ZipOutput();

    ZRESULT openHandle(int fd);                      // duplicates fd; can seek when it is a disk file
    ZRESULT openFile(const char* path);              // creates or replaces the file
    ZRESULT openMemory(void* block, uint32_t size);  // null block: the writer maps one itself

    bool isOpen() const { return fd_ >= 0 || block_ != nullptr; }
    bool canSeek() const { return canSeek_; }
    uint64_t baseOffset() const { return base_; }
    ZRESULT error() const { return error_; }
    bool isMemory() const { return block_ != nullptr; }
    void* block() const { return block_; }

    // Both fail with the recorded error set unless one was recorded before.
    bool write(const void* data, size_t size);
    bool seek(uint64_t position);
    // Releases what the writer made; false when closing the descriptor reports a failure.
    bool close();

private:
    bool failWith(ZRESULT code);

    int fd_ = -1;
    bool canSeek_ = false;
    uint64_t base_ = 0;
    unsigned char* block_ = nullptr;
    size_t blockSize_ = 0;
    size_t position_ = 0; // memory only
    bool mapped_ = false;
    ZRESULT error_ = ZR_OK;
};
