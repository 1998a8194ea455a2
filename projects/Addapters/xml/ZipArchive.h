// The native adapter's zip archive writer: a handle-based interface that starts an archive on an
// output, adds entries one after the other (stored or deflated) and ends it with the central
// directory. Standard zip archives with 32-bit sizes; reading is not done here.
//
// Every call returns or records a result code; the last one is kept per process and can be
// turned into text with ZipFormatMessage(ZR_RECENT, ...).
#pragma once
#include <cstdint>

using ZRESULT = uint32_t;

constexpr ZRESULT ZR_OK = 0x00000000;
constexpr ZRESULT ZR_RECENT = 0x00000001; // only for ZipFormatMessage: the last result
// Failures of the environment.
constexpr ZRESULT ZR_NODUPH = 0x00000100;
constexpr ZRESULT ZR_NOFILE = 0x00000200;
constexpr ZRESULT ZR_NOALLOC = 0x00000300;
constexpr ZRESULT ZR_WRITE = 0x00000400;
constexpr ZRESULT ZR_NOTFOUND = 0x00000500;
constexpr ZRESULT ZR_MORE = 0x00000600;
constexpr ZRESULT ZR_CORRUPT = 0x00000700;
constexpr ZRESULT ZR_READ = 0x00000800;
// Mistakes of the caller.
constexpr ZRESULT ZR_ARGS = 0x00010000;
constexpr ZRESULT ZR_NOTMMAP = 0x00020000;
constexpr ZRESULT ZR_MEMSIZE = 0x00030000;
constexpr ZRESULT ZR_FAILED = 0x00040000;
constexpr ZRESULT ZR_ENDED = 0x00050000;
constexpr ZRESULT ZR_MISSIZE = 0x00060000;
constexpr ZRESULT ZR_PARTIALUNZ = 0x00070000;
constexpr ZRESULT ZR_ZMODE = 0x00080000;
// Mistakes of the writer itself.
constexpr ZRESULT ZR_NOTINITED = 0x01000000;
constexpr ZRESULT ZR_SEEK = 0x02000000;
constexpr ZRESULT ZR_NOCHANGE = 0x04000000;
constexpr ZRESULT ZR_FLATE = 0x05000000;

// Kinds of target (ZipCreateOnHandle) and source (ZipAddEntry).
constexpr uint32_t ZIP_HANDLE = 1;   // an open file descriptor; the argument points at the int
constexpr uint32_t ZIP_FILENAME = 2; // a path, a null-terminated UTF-16 string
constexpr uint32_t ZIP_MEMORY = 3;   // a block of memory of the given size
constexpr uint32_t ZIP_FOLDER = 4;   // a folder entry (ZipAddEntry only); source and size unused
constexpr uint32_t ZIP_MEMORY_STORED = 5; // as ZIP_MEMORY, the entry stored whatever its name (ZipAddEntry only)

class ZipWriter;
struct ZipDeflated;

// What ZipCreateOnHandle returns: kind 2 marks a writer (a reader would carry 1).
struct ZipHandle {
    uint32_t kind;
    ZipWriter* writer;
};
using HZIP = ZipHandle*;
constexpr uint32_t ZIP_HANDLE_READER = 1;
constexpr uint32_t ZIP_HANDLE_WRITER = 2;

// Starts an archive. ZIP_HANDLE: target points at an open descriptor, which is duplicated; a
// regular file can seek and its current position becomes the base of every stored offset.
// ZIP_FILENAME: target is the path of a file to create or replace. ZIP_MEMORY: an archive of
// exactly `size` bytes in the caller's block, or in one the writer maps when target is null.
// Returns null on failure (the code is kept as the last result).
HZIP ZipCreateOnHandle(const void* target, uint32_t size, uint32_t kind);

// Adds one entry named `name` ("\" becomes "/"; a folder gains a trailing "/"). Names ending in
// .Z .zip .zoo .arc .lzh .arj .gz .tgz (any case) and folders are stored, everything else is
// deflated. ZIP_HANDLE: source points at an open descriptor; `size` is the expected length of a
// stream that is not a regular file (0: unknown). ZIP_FILENAME: source is a UTF-16 path.
// ZIP_MEMORY: `size` bytes at source (at least one). ZIP_FOLDER: a folder entry.
ZRESULT ZipAddEntry(HZIP hz, const char16_t* name, const void* source, uint32_t size, uint32_t kind);

// Adds an entry from data deflated already (ZipDeflatePipe): the archive holds the same bytes as
// for ZIP_MEMORY with the data before deflating. Not for names that would be stored.
ZRESULT ZipAddDeflatedEntry(HZIP hz, const char16_t* name, const ZipDeflated& deflated);
// The same entry stored, as ZIP_MEMORY_STORED would store the data before deflating: the data is
// inflated again piece by piece as it is written, so it is never held whole.
ZRESULT ZipAddDeflatedEntryStored(HZIP hz, const char16_t* name, const ZipDeflated& deflated);

// Writes the central directory unless written, releases what the writer made and frees the
// handle. Reports any failure of the archive's life: the first failed write or seek, a failure
// writing the directory, or one closing the output. ZR_OK means the archive is complete.
ZRESULT ZipClose(HZIP hz);

// Writes the central directory unless written and gives the memory block of a memory archive and
// the archive's length. ZR_NOTMMAP (with a null block) for an archive that is not in memory.
ZRESULT ZipGetMemory(HZIP hz, void** block, uint32_t* length);

// The text of a result code (ZR_RECENT: of the last result). Copies as much as fits into `buffer`
// with a terminating null and returns the full length of the text.
uint32_t ZipFormatMessage(ZRESULT code, char* buffer, uint32_t length);

// True for null and for a writer handle.
bool IsZipHandle(HZIP hz);
