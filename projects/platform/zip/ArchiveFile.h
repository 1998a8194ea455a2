// The bytes of an archive for minizip's I/O callbacks: a file opened for reading or a block of
// memory. A read that returns less than asked counts as an error: minizip only asks for bytes it
// expects to exist, and its own stdio callbacks let a read past the end pass as success, so a
// truncated archive would be read with made-up fields.
#pragma once
#include <ioapi.h>

#include <cstddef>
#include <string>

namespace bn::zip {

class ArchiveFile {
public:
    ArchiveFile(const void* data, size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    // A file at a UTF-8 path; null when it cannot be opened for reading.
    static ArchiveFile* openFile(const std::string& path);
    // Callbacks whose open function takes an ArchiveFile* in place of a file name.
    static zlib_filefunc64_def functions();

private:
    ArchiveFile(int fd, size_t size) : fd_(fd), size_(size) {}

    static voidpf ZCALLBACK open(voidpf opaque, const void* name, int mode);
    static uLong ZCALLBACK read(voidpf opaque, voidpf stream, void* buf, uLong size);
    static uLong ZCALLBACK write(voidpf opaque, voidpf stream, const void* buf, uLong size);
    static ZPOS64_T ZCALLBACK tell(voidpf opaque, voidpf stream);
    static long ZCALLBACK seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int ZCALLBACK closeFile(voidpf opaque, voidpf stream);
    static int ZCALLBACK error(voidpf opaque, voidpf stream);

    size_t readAt(void* buf, size_t size);

    int fd_ = -1;
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace bn::zip
