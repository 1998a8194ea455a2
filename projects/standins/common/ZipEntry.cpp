#include "standins/common/ZipEntry.h"

#include <algorithm>

namespace bn::standins
{

namespace
{

// minizip writes a zip64 extra field of its own where the sizes need one: an old one is left out.
// So is a torn tail (a record claiming more bytes than the field has): written again, it would make
// the whole field, and with it the archive, unreadable to a reader that checks it.
std::string withoutZip64(const std::string& extra)
{
    std::string kept;
    for (size_t at = 0; at + 4 <= extra.size();) {
        const unsigned id = uint8_t(extra[at]) | unsigned(uint8_t(extra[at + 1])) << 8;
        const size_t size = uint8_t(extra[at + 2]) | size_t(uint8_t(extra[at + 3])) << 8;
        const size_t next = at + 4 + size;
        if (next > extra.size()) break;
        if (id != 0x0001) kept.append(extra, at, next - at);
        at = next;
    }
    return kept;
}

// The comment minizip can write beside an entry: none where the entry's sizes need a zip64 field,
// which minizip puts after the comment in the directory record, where no reader looks for it (the
// archive could not be read again). No map shows an entry's comment.
const char* writableComment(const std::string& comment, bool zip64)
{
    return zip64 || comment.empty() ? nullptr : comment.c_str();
}

} // namespace

uint32_t dosDate(std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local)) return 0x00210000; // 1980-01-01
    const int year = std::clamp(local.tm_year + 1900, 1980, 2107);
    return uint32_t(year - 1980) << 25 | uint32_t(local.tm_mon + 1) << 21 | uint32_t(local.tm_mday) << 16 |
           uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_sec / 2);
}

bool addZipEntry(zipFile zip, const std::string& name, const void* data, size_t size, const std::string& comment)
{
    zip_fileinfo info{};
    info.dosDate = dosDate(std::time(nullptr));
    const bool zip64 = size >= 0xFFFFFFFFu;
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, writableComment(comment, zip64),
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK)
        return false;
    bool ok = true;
    // One write takes at most 4 GiB - 1.
    for (size_t done = 0; ok && done < size;) {
        const unsigned part = unsigned(std::min<size_t>(size - done, size_t(1) << 30));
        ok = zipWriteInFileInZip(zip, static_cast<const char*>(data) + done, part) == ZIP_OK;
        done += part;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool addStoredEntry(zipFile zip, const zip::StoredEntry& entry)
{
    return addStoredEntry(zip, entry, entry.info.name, entry.comment);
}

bool addStoredEntry(zipFile zip, const zip::StoredEntry& entry, const std::string& name, const std::string& comment)
{
    zip_fileinfo info{};
    info.dosDate = entry.dosDate;
    info.internal_fa = entry.internalAttributes;
    info.external_fa = entry.externalAttributes;
    const std::string local = withoutZip64(entry.localExtra);
    const std::string central = withoutZip64(entry.centralExtra);
    const bool zip64 = entry.info.uncompressedSize >= 0xFFFFFFFFu || entry.info.compressedSize >= 0xFFFFFFFFu;
    // The encryption and UTF-8 name bits travel; minizip sets the rest from what it writes.
    const uLong flagBase = entry.flag & 0x0801u;
    if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, local.data(), uInt(local.size()), central.data(),
                                uInt(central.size()), writableComment(comment, zip64),
                                entry.info.method, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, entry.versionMadeBy, flagBase, zip64) != ZIP_OK)
        return false;
    bool ok = true;
    for (size_t done = 0; ok && done < entry.packed.size();) {
        const unsigned part = unsigned(std::min<size_t>(entry.packed.size() - done, size_t(1) << 30));
        ok = zipWriteInFileInZip(zip, entry.packed.data() + done, part) == ZIP_OK;
        done += part;
    }
    return zipCloseFileInZipRaw64(zip, entry.info.uncompressedSize, entry.info.crc) == ZIP_OK && ok;
}

} // namespace bn::standins
