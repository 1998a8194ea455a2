/*
 * Gives minizip a table of file functions that forward to its own stdio ones. They record, in the
 * owning ZipOutput, the errno of the first failed open, write, seek or close, and the furthest
 * offset written. The constructor reopens the caller's descriptor by its /proc path and creates
 * the archive through these functions, passing the ZipOutput as their opaque pointer. close() or
 * the destructor then finishes the archive.
 */
#include "standins/common/ZipOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ioapi.h>
#include <string>

namespace bn::standins
{

// minizip's stdio functions, each remembering the errno of its first failure in the ZipOutput.
struct ZipOutput::Io {
    static zlib_filefunc64_def& stdio()
    {
        // The table is filled once, on first use. The forwarding calls pass a null opaque in place
        // of the ZipOutput.
        static zlib_filefunc64_def functions = [] {
            zlib_filefunc64_def f{};
            fill_fopen64_filefunc(&f);
            return f;
        }();
        return functions;
    }
    static void note(voidpf opaque)
    {
        int& error = static_cast<ZipOutput*>(opaque)->m_error;
        // Only the first failure's errno is kept. A failure that sets no errno leaves 0, which
        // lets a later failure still be recorded.
        if (error == 0) error = errno;
    }
    static voidpf ZCALLBACK open(voidpf opaque, const void* name, int mode)
    {
        // errno is cleared first, so a failure that sets none records 0 rather than an older
        // value.
        errno = 0;
        const voidpf stream = stdio().zopen64_file(nullptr, name, mode);
        if (!stream) note(opaque);
        return stream;
    }
    static uLong ZCALLBACK read(voidpf, voidpf stream, void* buffer, uLong size)
    {
        return stdio().zread_file(nullptr, stream, buffer, size);
    }
    static uLong ZCALLBACK write(voidpf opaque, voidpf stream, const void* buffer, uLong size)
    {
        errno = 0;
        const uLong written = stdio().zwrite_file(nullptr, stream, buffer, size);
        if (written != size) note(opaque);
        uint64_t& end = static_cast<ZipOutput*>(opaque)->m_end;
        // m_end is the furthest offset reached, not the current one, so a seek back followed by a
        // write cannot lower it.
        end = std::max<uint64_t>(end, stdio().ztell64_file(nullptr, stream));
        return written;
    }
    static ZPOS64_T ZCALLBACK tell(voidpf, voidpf stream) { return stdio().ztell64_file(nullptr, stream); }
    static long ZCALLBACK seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin)
    {
        errno = 0;
        const long result = stdio().zseek64_file(nullptr, stream, offset, origin);
        if (result != 0) note(opaque);
        return result;
    }
    static int ZCALLBACK close(voidpf opaque, voidpf stream)
    {
        errno = 0;
        const int result = stdio().zclose_file(nullptr, stream); // flushes what stdio still holds
        if (result != 0) note(opaque);
        return result;
    }
    static int ZCALLBACK testError(voidpf, voidpf stream) { return stdio().zerror_file(nullptr, stream); }
};

ZipOutput::ZipOutput(int fd)
{
    // `this` becomes the opaque pointer that every Io callback casts back to a ZipOutput.
    zlib_filefunc64_def functions{Io::open, Io::read, Io::write, Io::tell, Io::seek, Io::close, Io::testError, this};
    // minizip opens a path: the file's own, reopened.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // APPEND_STATUS_CREATE starts a new archive; when that fails, m_zip is null.
    m_zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
}

ZipOutput::~ZipOutput()
{
    if (m_zip) zipClose(m_zip, nullptr);
}

bool ZipOutput::close(const char* comment)
{
    if (!m_zip) return false;
    // m_zip is cleared even when zipClose fails, so the destructor does not close the archive a
    // second time.
    const int result = zipClose(m_zip, comment);
    m_zip = nullptr;
    return result == ZIP_OK;
}

} // namespace bn::standins
