#include "platform/zip/ZipReader.h"

#include "platform/zip/ArchiveFile.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <new>

namespace bn::zip {

namespace {

constexpr int kIgnoreCase = 2; // unzLocateFile: compare names without regard to case
constexpr size_t kReadPiece = size_t(1) << 30;

unzFile handle(void* f) { return static_cast<unzFile>(f); }

} // namespace

const char* errorText(Error e)
{
    switch (e) {
    case Error::None: return "no error";
    case Error::NotOpen: return "no archive is open";
    case Error::OpenFailed: return "the file cannot be opened as a zip archive";
    case Error::NotFound: return "the archive has no such entry";
    case Error::TooLarge: return "the entry is larger than allowed";
    case Error::ReadFailed: return "the entry's data cannot be read";
    case Error::SizeMismatch: return "the entry's data does not have its recorded size";
    case Error::CrcMismatch: return "the entry's data fails its CRC check";
    case Error::NoMemory: return "not enough memory for the entry";
    }
    return "unknown zip reader error";
}

ZipReader::ZipReader() = default;

ZipReader::~ZipReader() { close(); }

Error ZipReader::openSource(ArchiveFile* source)
{
    source_.reset(source);
    if (!source_)
        return Error::OpenFailed;
    zlib_filefunc64_def functions = ArchiveFile::functions();
    file_ = unzOpen2_64(source_.get(), &functions);
    if (!file_) {
        source_.reset();
        return Error::OpenFailed;
    }
    return Error::None;
}

Error ZipReader::open(const std::string& path)
{
    close();
    return openSource(ArchiveFile::openFile(path));
}

Error ZipReader::openMemory(const void* data, size_t size)
{
    close();
    return openSource(data ? new ArchiveFile(data, size) : nullptr);
}

void ZipReader::close()
{
    if (file_) {
        unzClose(handle(file_));
        file_ = nullptr;
    }
    source_.reset();
}

Error ZipReader::current(EntryInfo& info)
{
    unz_file_info64 fi{};
    if (unzGetCurrentFileInfo64(handle(file_), &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Error::ReadFailed;
    std::string name(fi.size_filename, '\0');
    if (unzGetCurrentFileInfo64(handle(file_), &fi, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return Error::ReadFailed;
    info.name = std::move(name);
    info.uncompressedSize = fi.uncompressed_size;
    info.compressedSize = fi.compressed_size;
    info.crc = static_cast<uint32_t>(fi.crc);
    info.method = static_cast<uint16_t>(fi.compression_method);
    return Error::None;
}

Error ZipReader::list(std::vector<EntryInfo>& out)
{
    out.clear();
    if (!file_)
        return Error::NotOpen;
    int rc = unzGoToFirstFile(handle(file_));
    while (rc == UNZ_OK) {
        EntryInfo info;
        if (const Error e = current(info); e != Error::None)
            return e;
        out.push_back(std::move(info));
        rc = unzGoToNextFile(handle(file_));
    }
    return rc == UNZ_END_OF_LIST_OF_FILE ? Error::None : Error::ReadFailed;
}

Error ZipReader::find(std::string_view name, EntryInfo& info)
{
    if (!file_)
        return Error::NotOpen;
    const std::string wanted(name);
    const int rc = unzLocateFile(handle(file_), wanted.c_str(), kIgnoreCase);
    if (rc == UNZ_END_OF_LIST_OF_FILE || rc == UNZ_PARAMERROR)
        return Error::NotFound;
    if (rc != UNZ_OK)
        return Error::ReadFailed;
    return current(info);
}

Error ZipReader::extract(std::string_view name, uint64_t maxSize, std::vector<char>& out)
{
    out.clear();
    EntryInfo info;
    if (const Error e = find(name, info); e != Error::None)
        return e;
    if (info.uncompressedSize > maxSize || info.uncompressedSize > out.max_size())
        return Error::TooLarge;
    const Error e = readCurrent(info, out);
    if (e != Error::None)
        out.clear();
    return e;
}

Error ZipReader::readCurrent(const EntryInfo& info, std::vector<char>& out)
{
    const auto size = static_cast<size_t>(info.uncompressedSize);
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return Error::NoMemory;
    } catch (const std::length_error&) {
        return Error::NoMemory;
    }
    if (unzOpenCurrentFile(handle(file_)) != UNZ_OK)
        return Error::ReadFailed;
    // minizip never inflates past the recorded size, so a bomb that understates its size cannot
    // outgrow the buffer; it fails the size or CRC check below instead.
    size_t got = 0;
    while (got < size) {
        const size_t piece = std::min(size - got, kReadPiece);
        const int n = unzReadCurrentFile(handle(file_), out.data() + got, static_cast<unsigned>(piece));
        if (n < 0) {
            unzCloseCurrentFile(handle(file_));
            return Error::ReadFailed;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    const int closed = unzCloseCurrentFile(handle(file_));
    if (got != size)
        return Error::SizeMismatch;
    if (closed == UNZ_CRCERROR)
        return Error::CrcMismatch;
    if (closed != UNZ_OK)
        return Error::ReadFailed;
    if (crc32_z(0, reinterpret_cast<const Bytef*>(out.data()), out.size()) != info.crc)
        return Error::CrcMismatch;
    return Error::None;
}

} // namespace bn::zip
