#include "platform/zip/ZipReader.h"

#include "platform/zip/ArchiveFile.h"
#include "platform/zip/Unpacker.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace bn::zip {

struct ZipReader::Indexed {
    EntryInfo info;
    unz64_file_pos position{}; // where minizip finds its central record again
    bool zip64 = false;        // its sizes are in its zip64 field, which minizip misreads (zip64Sizes)
};

namespace {

// Memory for an entry grows in steps of at least this much, and at most doubles.
constexpr size_t kGrowth = 64 * 1024;

unzFile handle(void* f) { return static_cast<unzFile>(f); }

// Names compare as minizip's case-insensitive lookup does: ASCII letters only.
std::string folded(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}

// The sizes a zip64 record gives in its extra field (id 1) for the fields its header sets to
// 0xFFFFFFFF, in the order the format fixes; whether there were any. The minizip of the system reads
// them only where its long is 32 bits wide: elsewhere it takes such an entry for 4 GiB - 1 of data
// (and reads on past its end), so these entries are read here from the archive's bytes.
bool zip64Sizes(const std::string& extra, EntryInfo& info)
{
    constexpr uint64_t kInZip64 = 0xFFFFFFFFu;
    const auto at = [&](size_t i) { return uint64_t(static_cast<unsigned char>(extra[i])); };
    for (size_t record = 0; record + 4 <= extra.size();) {
        const uint64_t id = at(record) | at(record + 1) << 8;
        const size_t size = size_t(at(record + 2) | at(record + 3) << 8);
        const size_t end = std::min(extra.size(), record + 4 + size);
        if (id == 1) {
            size_t field = record + 4;
            bool found = false;
            for (uint64_t* value : {&info.uncompressedSize, &info.compressedSize}) {
                if (*value != kInZip64) continue;
                if (field + 8 > end) return found;
                uint64_t read = 0;
                for (size_t k = 8; k-- > 0;)
                    read = read << 8 | at(field + k);
                *value = read;
                field += 8;
                found = true;
            }
            return found;
        }
        record = end;
    }
    return false;
}

// The key under which an entry whose name differs from an earlier one's only in case is found by
// its exact name. No name holds a NUL, so no folded name is such a key.
std::string exactKey(std::string_view name)
{
    return std::string(1, '\0') + std::string(name);
}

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
    if (!file_ || buildIndex() != Error::None) {
        close();
        return Error::OpenFailed;
    }
    return Error::None;
}

Error ZipReader::open(const std::string& path)
{
    close();
    return openSource(ArchiveFile::openFile(path));
}

Error ZipReader::openDescriptor(int fd)
{
    close();
    return openSource(ArchiveFile::openDescriptor(fd));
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
    entries_.clear();
    byName_.clear();
}

uint64_t ZipReader::archiveSize() const { return source_ ? source_->size() : 0; }

Error ZipReader::buildIndex()
{
    try {
        int rc = unzGoToFirstFile(handle(file_));
        while (rc == UNZ_OK) {
            Indexed entry;
            if (current(entry.info, &entry.zip64) != Error::None ||
                unzGetFilePos64(handle(file_), &entry.position) != UNZ_OK)
                return Error::ReadFailed;
            if (!byName_.try_emplace(folded(entry.info.name), entries_.size()).second)
                byName_.try_emplace(exactKey(entry.info.name), entries_.size());
            entries_.push_back(std::move(entry));
            rc = unzGoToNextFile(handle(file_));
        }
        return rc == UNZ_END_OF_LIST_OF_FILE ? Error::None : Error::ReadFailed;
    } catch (const std::bad_alloc&) {
        return Error::NoMemory;
    }
}

Error ZipReader::current(EntryInfo& info, bool* zip64)
{
    unz_file_info64 fi{};
    if (unzGetCurrentFileInfo64(handle(file_), &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Error::ReadFailed;
    std::string name(fi.size_filename, '\0');
    std::string extra(fi.size_file_extra, '\0');
    if (unzGetCurrentFileInfo64(handle(file_), &fi, name.data(), static_cast<uLong>(name.size()), extra.data(),
                                static_cast<uLong>(extra.size()), nullptr, 0) != UNZ_OK)
        return Error::ReadFailed;
    info.name = std::move(name);
    info.uncompressedSize = fi.uncompressed_size;
    info.compressedSize = fi.compressed_size;
    const bool sized = zip64Sizes(extra, info);
    if (zip64)
        *zip64 = sized;
    info.crc = static_cast<uint32_t>(fi.crc);
    info.method = static_cast<uint16_t>(fi.compression_method);
    return Error::None;
}

Error ZipReader::list(std::vector<EntryInfo>& out)
{
    out.clear();
    if (!file_)
        return Error::NotOpen;
    for (const Indexed& entry : entries_)
        out.push_back(entry.info);
    return Error::None;
}

const ZipReader::Indexed* ZipReader::lookUp(std::string_view name) const
{
    const auto found = byName_.find(folded(name));
    if (found == byName_.end()) return nullptr;
    // Of two entries whose names differ only in case, each is found by its own name.
    if (entries_[found->second].info.name != name)
        if (const auto exact = byName_.find(exactKey(name)); exact != byName_.end()) return &entries_[exact->second];
    return &entries_[found->second];
}

Error ZipReader::find(std::string_view name, EntryInfo& info)
{
    if (!file_)
        return Error::NotOpen;
    const Indexed* entry = lookUp(name);
    if (!entry)
        return Error::NotFound;
    info = entry->info;
    return Error::None;
}

Error ZipReader::extract(std::string_view name, uint64_t maxSize, Bytes& out)
{
    out.clear();
    if (!file_)
        return Error::NotOpen;
    const Indexed* entry = lookUp(name);
    if (!entry)
        return Error::NotFound;
    if (entry->info.uncompressedSize > maxSize || entry->info.uncompressedSize > SIZE_MAX / 2)
        return Error::TooLarge;
    const Error e = read(*entry, out);
    if (e != Error::None)
        out.clear();
    return e;
}

Error ZipReader::extract(std::string_view name, uint64_t maxSize, std::vector<char>& out)
{
    out.clear();
    Bytes bytes;
    const Error e = extract(name, maxSize, bytes);
    try {
        out.assign(bytes.data(), bytes.data() + bytes.size());
    } catch (const std::bad_alloc&) {
        return Error::NoMemory;
    }
    return e;
}

Error ZipReader::extract(std::string_view name, uint64_t maxSize, const Sink& sink)
{
    if (!file_)
        return Error::NotOpen;
    const Indexed* entry = lookUp(name);
    if (!entry)
        return Error::NotFound;
    if (entry->info.uncompressedSize > maxSize)
        return Error::TooLarge;
    return read(*entry, sink);
}

Error ZipReader::openEntry(const Indexed& entry)
{
    unz64_file_pos position = entry.position;
    if (unzGoToFilePos64(handle(file_), &position) != UNZ_OK || unzOpenCurrentFile(handle(file_)) != UNZ_OK)
        return Error::ReadFailed;
    return Error::None;
}

Error ZipReader::closeEntry(Error result, uint64_t got, const EntryInfo& info, uint32_t crc)
{
    // minizip never inflates past the size it read, so a bomb that understates its size cannot
    // outgrow it. It checks the CRC-32 when it has read that size; the sum is checked here too, for
    // the entries whose sizes only their zip64 field gives (see zip64Sizes), which minizip misreads.
    const int closed = unzCloseCurrentFile(handle(file_));
    if (result != Error::None)
        return result;
    if (got != info.uncompressedSize)
        return Error::SizeMismatch;
    if (closed == UNZ_CRCERROR || crc != info.crc)
        return Error::CrcMismatch;
    return closed == UNZ_OK ? Error::None : Error::ReadFailed;
}

Error ZipReader::read(const Indexed& entry, Bytes& out)
{
    if (entry.zip64) {
        // Into a block of the size the archive gives (taken as the data arrives, as below).
        const auto append = [&](const char* data, size_t size) {
            if (size > out.capacity_ - out.size_) {
                const size_t capacity = std::max(out.size_ + size, std::min<size_t>(
                    entry.info.uncompressedSize, out.size_ + std::max(kGrowth, out.size_)));
                void* grown = std::realloc(out.data_, capacity);
                if (!grown)
                    return false;
                out.data_ = static_cast<char*>(grown);
                out.capacity_ = capacity;
            }
            std::memcpy(out.data_ + out.size_, data, size);
            out.size_ += size;
            return true;
        };
        return unpackDirectly(entry, append);
    }
    if (const Error opened = openEntry(entry); opened != Error::None)
        return opened;
    // The recorded size is only a claim: the block grows as the data arrives, at most doubling, so
    // a small archive that claims a huge entry costs no more than the bytes it really holds.
    const auto size = static_cast<size_t>(entry.info.uncompressedSize);
    Error result = Error::None;
    uLong crc = crc32(0, nullptr, 0);
    while (out.size_ < size) {
        if (out.size_ == out.capacity_) {
            const size_t capacity = std::min(size, out.size_ + std::max(kGrowth, out.size_));
            void* grown = std::realloc(out.data_, capacity);
            if (!grown) {
                result = Error::NoMemory;
                break;
            }
            out.data_ = static_cast<char*>(grown);
            out.capacity_ = capacity;
        }
        const size_t piece = std::min(out.capacity_ - out.size_, size_t(1) << 30);
        const int n = unzReadCurrentFile(handle(file_), out.data_ + out.size_, static_cast<unsigned>(piece));
        if (n < 0)
            result = Error::ReadFailed;
        if (n <= 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data_ + out.size_), static_cast<uInt>(n));
        out.size_ += static_cast<size_t>(n);
    }
    return closeEntry(result, out.size_, entry.info, static_cast<uint32_t>(crc));
}

Error ZipReader::read(const Indexed& entry, const Sink& sink)
{
    if (entry.zip64)
        return unpackDirectly(entry, sink);
    if (const Error opened = openEntry(entry); opened != Error::None)
        return opened;
    const uint64_t size = entry.info.uncompressedSize;
    std::unique_ptr<char[]> piece(new (std::nothrow) char[kGrowth]);
    Error result = piece ? Error::None : Error::NoMemory;
    uint64_t got = 0;
    uLong crc = crc32(0, nullptr, 0);
    while (result == Error::None && got < size) {
        const int n = unzReadCurrentFile(handle(file_), piece.get(), static_cast<unsigned>(kGrowth));
        if (n < 0)
            result = Error::ReadFailed;
        if (n <= 0)
            break;
        got += static_cast<uint64_t>(n);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.get()), static_cast<uInt>(n));
        if (!sink(piece.get(), static_cast<size_t>(n)))
            result = Error::NoMemory;
    }
    return closeEntry(result, got, entry.info, static_cast<uint32_t>(crc));
}

Error ZipReader::readPacked(uint64_t at, uint64_t size, const Sink& sink)
{
    if (at > source_->size() || size > source_->size() - at)
        return Error::ReadFailed;
    std::unique_ptr<char[]> piece(new (std::nothrow) char[kGrowth]);
    if (!piece)
        return Error::NoMemory;
    for (uint64_t done = 0; done < size;) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kGrowth, size - done));
        if (source_->copy(piece.get(), wanted, at + done) != wanted)
            return Error::ReadFailed;
        if (!sink(piece.get(), wanted))
            return Error::NoMemory;
        done += wanted;
    }
    return Error::None;
}

Error ZipReader::unpackDirectly(const Indexed& entry, const Sink& sink)
{
    // minizip checks the entry's local header and finds where its data begins.
    unz64_file_pos position = entry.position;
    int method = 0, level = 0;
    if (unzGoToFilePos64(handle(file_), &position) != UNZ_OK ||
        unzOpenCurrentFile2(handle(file_), &method, &level, 1) != UNZ_OK)
        return Error::ReadFailed;
    const ZPOS64_T at = unzGetCurrentFileZStreamPos64(handle(file_));
    unzCloseCurrentFile(handle(file_));
    Unpacker unpacker(entry.info);
    const Error read = readPacked(at, entry.info.compressedSize, [&](const char* data, size_t size) {
        return unpacker.feed(data, size, sink) == Error::None;
    });
    const Error unpacked = unpacker.finish();
    return unpacked != Error::None ? unpacked : read;
}

Error ZipReader::readStored(size_t index, uint64_t maxPacked, StoredEntry& out)
{
    out = StoredEntry{};
    if (!file_)
        return Error::NotOpen;
    if (index >= entries_.size())
        return Error::NotFound;
    const Indexed& entry = entries_[index];
    if (entry.info.compressedSize > maxPacked || entry.info.compressedSize > SIZE_MAX / 2)
        return Error::TooLarge;
    unz64_file_pos position = entry.position;
    unz_file_info64 fi{};
    if (unzGoToFilePos64(handle(file_), &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(handle(file_), &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Error::ReadFailed;
    try {
        std::string name(fi.size_filename, '\0');
        out.centralExtra.resize(fi.size_file_extra);
        out.comment.resize(fi.size_file_comment);
        if (unzGetCurrentFileInfo64(handle(file_), &fi, name.data(), static_cast<uLong>(name.size()),
                                    out.centralExtra.data(), static_cast<uLong>(out.centralExtra.size()),
                                    out.comment.data(), static_cast<uLong>(out.comment.size())) != UNZ_OK)
            return Error::ReadFailed;
        // minizip reads the comment of a record whose sizes are in its zip64 field from inside that
        // field (see zip64Sizes): such a comment is not known, rather than a few bytes of sizes.
        if (entry.zip64)
            out.comment.clear();
        out.info = entry.info;
        out.flag = static_cast<uint16_t>(fi.flag);
        out.dosDate = static_cast<uint32_t>(fi.dosDate);
        out.versionMadeBy = static_cast<uint16_t>(fi.version);
        out.internalAttributes = static_cast<uint32_t>(fi.internal_fa);
        out.externalAttributes = static_cast<uint32_t>(fi.external_fa);
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(handle(file_), &method, &level, 1) != UNZ_OK)
            return Error::ReadFailed;
        // The local extra field ends where the data begins. minizip's own reading of it forgets the
        // bytes before the archive (a stub, say), so it is read here from the data's place.
        const int localSize = unzGetLocalExtrafield(handle(file_), nullptr, 0);
        const ZPOS64_T at = unzGetCurrentFileZStreamPos64(handle(file_));
        if (localSize > 0) {
            out.localExtra.resize(static_cast<size_t>(localSize));
            if (at < uint64_t(localSize) ||
                source_->copy(out.localExtra.data(), out.localExtra.size(), at - uint64_t(localSize)) !=
                    out.localExtra.size()) {
                unzCloseCurrentFile(handle(file_));
                out = StoredEntry{};
                return Error::ReadFailed;
            }
        }
        const auto size = static_cast<size_t>(entry.info.compressedSize);
        Error result = Error::None;
        if (entry.zip64) {
            unzCloseCurrentFile(handle(file_));
            result = readPacked(at, size, [&](const char* data, size_t n) {
                out.packed.append(data, n);
                return true;
            });
            if (result != Error::None)
                out = StoredEntry{};
            return result;
        }
        // As for extract: memory follows the bytes that really arrive, not the recorded size.
        while (out.packed.size() < size) {
            const size_t piece = std::min(size - out.packed.size(), std::max(kGrowth, out.packed.size()));
            const size_t at = out.packed.size();
            out.packed.resize(at + piece);
            const int n = unzReadCurrentFile(handle(file_), out.packed.data() + at,
                                             static_cast<unsigned>(std::min(piece, size_t(1) << 30)));
            out.packed.resize(at + static_cast<size_t>(std::max(n, 0)));
            if (n < 0)
                result = Error::ReadFailed;
            if (n <= 0)
                break;
        }
        unzCloseCurrentFile(handle(file_));
        if (result == Error::None && out.packed.size() != size)
            result = Error::ReadFailed;
        if (result != Error::None)
            out = StoredEntry{};
        return result;
    } catch (const std::bad_alloc&) {
        unzCloseCurrentFile(handle(file_));
        out = StoredEntry{};
        return Error::NoMemory;
    }
}

Error ZipReader::comment(std::string& out)
{
    out.clear();
    if (!file_)
        return Error::NotOpen;
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(handle(file_), &info) != UNZ_OK)
        return Error::ReadFailed;
    out.resize(info.size_comment);
    if (info.size_comment == 0)
        return Error::None;
    const int n = unzGetGlobalComment(handle(file_), out.data(), static_cast<uLong>(out.size() + 1));
    if (n < 0) {
        out.clear();
        return Error::ReadFailed;
    }
    out.resize(static_cast<size_t>(n));
    return Error::None;
}

Bytes::Bytes(Bytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

Bytes& Bytes::operator=(Bytes&& other) noexcept
{
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void Bytes::clear()
{
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

} // namespace bn::zip
