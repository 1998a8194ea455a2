/*
 * Reads a zip archive's records straight from its bytes, all fields little-endian, into the
 * structs of ZipLayout.h. readLayout takes the end record from the last 22 bytes and walks the
 * central directory it points to, one record per counted entry; readLocal reads one local header
 * at whatever offset the caller gives. Every read goes through le16 or slice, which throw
 * std::out_of_range instead of reading past the buffer.
 */
#include "ZipLayout.h"

#include <stdexcept>

uint16_t le16(const std::vector<char>& b, size_t at)
{
    // Both bytes must lie inside: in a 22-byte buffer at = 20 passes and at = 21 throws.
    if (at + 2 > b.size())
        throw std::out_of_range("record beyond the archive");
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// Built from two le16 reads, so it shares their bounds check; bytes 01 02 03 04 give 0x04030201.
uint32_t le32(const std::vector<char>& b, size_t at) { return le16(b, at) | uint32_t(le16(b, at + 2)) << 16; }

namespace {

std::vector<unsigned char> slice(const std::vector<char>& b, size_t at, size_t n)
{
    // A zero length gives an empty vector, so an entry with no extra field reads cleanly.
    if (at + n > b.size())
        throw std::out_of_range("field beyond the archive");
    return std::vector<unsigned char>(b.begin() + long(at), b.begin() + long(at + n));
}

} // namespace

ZipLocalRecord readLocal(const std::vector<char>& b, size_t at)
{
    ZipLocalRecord r{};
    r.signature = le32(b, at);
    r.versionNeeded = le16(b, at + 4);
    r.flags = le16(b, at + 6);
    r.method = le16(b, at + 8);
    r.dosTime = le16(b, at + 10);
    r.dosDate = le16(b, at + 12);
    r.crc = le32(b, at + 14);
    r.compressedSize = le32(b, at + 18);
    r.uncompressedSize = le32(b, at + 22);
    r.nameLength = le16(b, at + 26);
    r.extraLength = le16(b, at + 28);
    const auto name = slice(b, at + 30, r.nameLength);
    r.name.assign(name.begin(), name.end());
    r.extra = slice(b, at + 30 + r.nameLength, r.extraLength);
    // The fixed header is 30 bytes, so a header at 0 with an 8-byte name and 4 extra bytes puts
    // the data at 42.
    r.dataOffset = at + 30 + r.nameLength + r.extraLength;
    return r;
}

ZipLayout readLayout(const std::vector<char>& b, size_t fileOffset)
{
    ZipLayout l;
    if (b.size() < 22)
        throw std::out_of_range("too short for an end record");
    // The stored comment length is read but not used to find the record.
    const size_t e = b.size() - 22;
    l.end.offset = e;
    l.end.signature = le32(b, e);
    l.end.disk = le16(b, e + 4);
    l.end.centralDisk = le16(b, e + 6);
    l.end.entriesOnDisk = le16(b, e + 8);
    l.end.entries = le16(b, e + 10);
    l.end.centralSize = le32(b, e + 12);
    l.end.centralOffset = le32(b, e + 16);
    l.end.commentLength = le16(b, e + 20);
    // Stored offsets count from the start of the file; with bytes[0] at file position 100 and a
    // central offset of 500, the first record is at index 400.
    size_t at = l.end.centralOffset - fileOffset;
    for (uint16_t i = 0; i < l.end.entries; ++i) {
        ZipCentralRecord c{};
        c.signature = le32(b, at);
        c.versionMadeBy = le16(b, at + 4);
        c.versionNeeded = le16(b, at + 6);
        c.flags = le16(b, at + 8);
        c.method = le16(b, at + 10);
        c.dosTime = le16(b, at + 12);
        c.dosDate = le16(b, at + 14);
        c.crc = le32(b, at + 16);
        c.compressedSize = le32(b, at + 20);
        c.uncompressedSize = le32(b, at + 24);
        c.nameLength = le16(b, at + 28);
        c.extraLength = le16(b, at + 30);
        c.commentLength = le16(b, at + 32);
        c.diskStart = le16(b, at + 34);
        c.internalAttributes = le16(b, at + 36);
        c.externalAttributes = le32(b, at + 38);
        c.localHeaderOffset = le32(b, at + 42);
        const auto name = slice(b, at + 46, c.nameLength);
        c.name.assign(name.begin(), name.end());
        c.extra = slice(b, at + 46 + c.nameLength, c.extraLength);
        // The comment is skipped, not kept, but its length must be passed to reach the next
        // record.
        at += 46 + c.nameLength + c.extraLength + c.commentLength;
        l.central.push_back(std::move(c));
    }
    return l;
}
