// Reads the records of a zip archive from its raw bytes, so tests can check every header field the
// writer puts down without going through a zip reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZipLocalRecord {
    uint32_t signature, crc, compressedSize, uncompressedSize;
    uint16_t versionNeeded, flags, method, dosTime, dosDate, nameLength, extraLength;
    std::string name;
    std::vector<unsigned char> extra;
    size_t dataOffset; // where the entry's data starts
};

struct ZipCentralRecord {
    uint32_t signature, crc, compressedSize, uncompressedSize, externalAttributes, localHeaderOffset;
    uint16_t versionMadeBy, versionNeeded, flags, method, dosTime, dosDate, nameLength, extraLength,
        commentLength, diskStart, internalAttributes;
    std::string name;
    std::vector<unsigned char> extra;
};

struct ZipEndRecord {
    uint32_t signature, centralSize, centralOffset;
    uint16_t disk, centralDisk, entriesOnDisk, entries, commentLength;
    size_t offset; // of the record itself
};

struct ZipLayout {
    ZipEndRecord end{};
    std::vector<ZipCentralRecord> central;
};

uint16_t le16(const std::vector<char>& bytes, size_t at);
uint32_t le32(const std::vector<char>& bytes, size_t at);
// The end record is expected as the last 22 bytes (the writer adds no comment); `fileOffset` is
// the file position of bytes[0], subtracted from every offset the archive stores.
ZipLayout readLayout(const std::vector<char>& bytes, size_t fileOffset = 0);
ZipLocalRecord readLocal(const std::vector<char>& bytes, size_t at);
