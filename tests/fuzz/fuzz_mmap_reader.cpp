// fuzz-libs: bnmindmanagermodel
// The map file reader on arbitrary bytes, as a file on disk: a zip archive whose Document.xml and
// attachments it reads, with the depth and size limits it must keep.
#include "standins/mindmanager/MmapFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char dir[] = "/tmp/fuzz_mmap_XXXXXX";
        const char* made = mkdtemp(dir);
        return std::string(made ? made : "/tmp") + "/input.mmap";
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    bn::standins::mm::MapDocument map;
    std::string error;
    bn::standins::mm::readMmap(path, map, error);
    return 0;
}
