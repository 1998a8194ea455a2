// fuzz-libs: bnzip
// The zip reader on arbitrary bytes: opened from memory and, through a memory file, by path (which
// goes through the block cache of a file), then every entry listed, found and extracted.
#include "platform/zip/ZipReader.h"

#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace
{

// A file in memory, opened again by its /proc path for every input.
int memoryFile()
{
    static const int fd = memfd_create("fuzz_zip_reader", 0);
    return fd;
}

void readAll(bn::zip::ZipReader& reader)
{
    std::vector<bn::zip::EntryInfo> entries;
    if (reader.list(entries) != bn::zip::Error::None) return;
    bn::zip::Bytes out;
    uint64_t budget = uint64_t(64) << 20; // what one input may make the reader inflate
    for (const bn::zip::EntryInfo& entry : entries) {
        bn::zip::EntryInfo found;
        reader.find(entry.name, found);
        if (entry.uncompressedSize > budget) continue;
        budget -= entry.uncompressedSize;
        reader.extract(entry.name, uint64_t(16) << 20, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bn::zip::ZipReader reader;
    if (reader.openMemory(data, size) == bn::zip::Error::None) readAll(reader);
    const int fd = memoryFile();
    if (fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size) &&
        reader.open("/proc/self/fd/" + std::to_string(fd)) == bn::zip::Error::None)
        readAll(reader);
    return 0;
}
