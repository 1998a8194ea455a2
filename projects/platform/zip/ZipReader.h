// Reading zip archives: open, find an entry by name without regard to case, extract it into
// memory. Opening reads the central directory once into an index, so finding an entry does not
// depend on how many the archive holds.
//
// Extraction trusts nothing the archive says: an entry larger than the caller allows is refused
// before any memory is taken, memory grows only with the data actually inflated (never ahead of it
// to a recorded size), and the data must inflate to exactly the recorded size and match the
// recorded CRC-32.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bn::zip {

enum class Error {
    None,
    NotOpen,      // no archive is open
    OpenFailed,   // the file is missing, unreadable or not a zip archive
    NotFound,     // no entry of that name
    TooLarge,     // the entry is larger than the caller allows
    ReadFailed,   // the entry's data cannot be read or inflated (damaged, encrypted, unknown method)
    SizeMismatch, // the data does not have the recorded size
    CrcMismatch,  // the data does not match the recorded CRC-32
    NoMemory,     // the entry does not fit in memory
};

// A short English reason for logs.
const char* errorText(Error e);

struct EntryInfo {
    std::string name; // as stored: bytes of the archive, "/" as separator
    uint64_t uncompressedSize = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    uint16_t method = 0; // 0 stored, 8 deflated
};

// An entry as the archive stores it, with all that a writer needs to store it again unchanged:
// its packed bytes are never inflated, so it need not even be readable to be kept.
struct StoredEntry {
    EntryInfo info;
    uint16_t flag = 0;           // general purpose bits
    uint32_t dosDate = 0;        // as recorded, unconverted
    uint16_t versionMadeBy = 0;
    uint32_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    std::string localExtra, centralExtra, comment;
    std::string packed; // exactly info.compressedSize bytes
};

class ArchiveFile;

// The bytes of an extracted entry, in a block that grows in place where the system can (realloc
// moves large blocks by remapping, not copying) and is never filled ahead of its data.
class Bytes {
public:
    Bytes() = default;
    ~Bytes() { clear(); }
    Bytes(Bytes&& other) noexcept;
    Bytes& operator=(Bytes&& other) noexcept;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Frees the block.
    void clear();

private:
    friend class ZipReader;
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive at a UTF-8 path; closes any archive open before.
    Error open(const std::string& path);
    // Opens the archive in the regular file open as `fd` (a duplicate is kept; `fd` stays the caller's).
    Error openDescriptor(int fd);
    // Opens an archive held in memory; the bytes must stay valid until close().
    Error openMemory(const void* data, size_t size);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // Every entry in the order of the central directory.
    Error list(std::vector<EntryInfo>& out);
    // The archive's size in bytes; 0 when none is open.
    uint64_t archiveSize() const;
    // Finds an entry by name, ASCII letters compared without regard to case; of entries whose names
    // differ only in case, the one of exactly that name.
    Error find(std::string_view name, EntryInfo& info);
    // Finds and extracts an entry; `out` receives exactly its bytes (and is empty after a failure).
    // Entries whose recorded size is over `maxSize` are refused with TooLarge.
    Error extract(std::string_view name, uint64_t maxSize, Bytes& out);
    // The same into a vector, for callers that want one (one copy more).
    Error extract(std::string_view name, uint64_t maxSize, std::vector<char>& out);
    // Hands an entry's bytes to `sink` piece by piece as they inflate, so the whole entry never
    // needs to be in memory; a sink that returns false stops the reading (NoMemory). The sizes and
    // the CRC-32 are checked as for extract, after the last piece.
    using Sink = std::function<bool(const char* data, size_t size)>;
    Error extract(std::string_view name, uint64_t maxSize, const Sink& sink);
    // The entry at `index` of list()'s order as stored. TooLarge when it records more than
    // `maxPacked` packed bytes; ReadFailed when the archive holds fewer than it records.
    Error readStored(size_t index, uint64_t maxPacked, StoredEntry& out);
    // The archive's own comment (empty when it has none).
    Error comment(std::string& out);

private:
    struct Indexed;

    Error openSource(ArchiveFile* source);
    Error buildIndex();
    // `zip64`: whether its sizes came from its zip64 field.
    Error current(EntryInfo& info, bool* zip64 = nullptr);
    const Indexed* lookUp(std::string_view name) const;
    Error read(const Indexed& entry, Bytes& out);
    Error read(const Indexed& entry, const Sink& sink);
    Error openEntry(const Indexed& entry);
    // `size` packed bytes from `at` on, read from the archive's bytes to `sink` piece by piece.
    Error readPacked(uint64_t at, uint64_t size, const Sink& sink);
    // An entry minizip misreads (Indexed::zip64), unpacked from its packed bytes with the same checks.
    Error unpackDirectly(const Indexed& entry, const Sink& sink);
    // Closes the entry being read and judges the read: `result` so far, `got` bytes of `info`'s size
    // whose CRC-32 is `crc`.
    Error closeEntry(Error result, uint64_t got, const EntryInfo& info, uint32_t crc);

    void* file_ = nullptr; // unzFile
    std::unique_ptr<ArchiveFile> source_; // the bytes minizip reads, alive while the archive is open
    std::vector<Indexed> entries_;        // in the order of the central directory
    std::unordered_map<std::string, size_t> byName_; // upper-cased name -> first entry of that name
};

} // namespace bn::zip
