// fuzz-libs: bncom
// The version record reader on arbitrary files: ELF headers, section and program header tables and
// notes that lie, overlap or run past the end.
#include "platform/win/VersionInfo.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bn::win::ReadAt read = [data, size](uint64_t offset, size_t length, void* out) {
        if (offset > size || length > size - offset) return false;
        std::memcpy(out, data + offset, length);
        return true;
    };
    bn::win::VersionInfo info;
    std::string error;
    bn::win::parseVersionInfo(read, info, error);
    return 0;
}
