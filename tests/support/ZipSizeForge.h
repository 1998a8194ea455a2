// Archives whose entries claim more than they hold, as a damaged or forged map file does.
#pragma once
#include "support/TempEnv.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace bn::test
{

// Makes the first entry of the zip file `path` whose name starts with `prefix` declare `more` bytes
// more than it holds, in its local header and in the central directory: its data is then shorter
// than declared. False when no entry matches.
inline bool declareLonger(const std::string& path, const std::string& prefix, uint32_t more)
{
    std::string zip = readFile(path);
    const auto field = [&](size_t at) -> uint32_t {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | uint8_t(zip[at + size_t(i)]);
        return value;
    };
    const auto grow = [&](size_t at) {
        const uint32_t value = field(at) + more;
        for (int i = 0; i < 4; ++i)
            zip[at + size_t(i)] = char(value >> (8 * i));
    };
    const std::string central("PK\x01\x02", 4);
    for (size_t at = zip.find(central); at != std::string::npos; at = zip.find(central, at + 4)) {
        const size_t nameLength = uint8_t(zip[at + 28]) | size_t(uint8_t(zip[at + 29])) << 8;
        if (nameLength < prefix.size() || zip.compare(at + 46, prefix.size(), prefix) != 0) continue;
        grow(at + 24);                // the central directory's uncompressed size
        grow(field(at + 42) + 22);    // the local header's
        std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
        return true;
    }
    return false;
}

} // namespace bn::test
