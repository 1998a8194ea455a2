// The state of one archive being written and the steps that write it: local headers, entry data
// (stored or raw deflate at level 8), the rewrite of each local header with the final CRC and sizes
// where the output can seek (data descriptors where it cannot), and the central directory.
#pragma once
#include "Addapters/xml/ZipArchive.h"
#include "Addapters/xml/ZipDeflatePipe.h"
#include "Addapters/xml/ZipOutput.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

class ZipInput;

// What the central directory needs of an entry; kept until the directory is written.
struct ZipEntry {
    uint16_t versionMadeBy = 0x0B17;
    uint16_t versionNeeded = 20;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
    std::string name;
    std::array<unsigned char, 9> centralExtra{};
};

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    static constexpr size_t kMaxName = 259;       // bytes an entry name may have
    static constexpr size_t kMaxConverted = 518;  // bytes a converted name may have at all

    ZRESULT create(const void* target, uint32_t size, uint32_t kind);
    ZRESULT add(std::string name, const void* source, uint32_t size, uint32_t kind);
    // Adds an entry whose data was deflated already (ZipDeflatePipe), with the same headers as the
    // same bytes added from memory.
    ZRESULT addDeflated(std::string name, const ZipDeflated& deflated);
    // The same entry stored: the data is inflated again as it is written.
    ZRESULT addDeflatedStored(std::string name, const ZipDeflated& deflated);
    ZRESULT memory(void** block, uint32_t* length);
    // Writes the directory unless written, then closes the output; the archive's overall result.
    ZRESULT close();

private:
    ZRESULT openInput(ZipInput& in, const void* source, uint32_t size, uint32_t kind);
    // `open` prepares `in`; with `deflated` the entry's data is that, else what `in` reads.
    template <typename Open>
    ZRESULT addEntry(std::string name, uint32_t kind, Open open, ZipInput& in, const ZipDeflated* deflated);
    ZRESULT writeCentralDirectory();
    bool put(const void* data, size_t size); // writes at the end and counts what was written
    bool copyData(ZipInput& in);
    bool deflateData(ZipInput& in, bool& text);

    ZipOutput out_;
    uint64_t written_ = 0; // archive-relative
    bool centralWritten_ = false;
    ZRESULT centralResult_ = ZR_OK;
    std::vector<ZipEntry> entries_;
    std::array<unsigned char, 16384> readBuffer_{};
    std::array<unsigned char, 16384> deflateBuffer_{};
    // One deflate state for all entries, reset between them: setting one up takes a quarter of a
    // megabyte, which for thousands of small attachments costs more than deflating them.
    z_stream deflater_{};
    bool deflaterReady_ = false;
};
