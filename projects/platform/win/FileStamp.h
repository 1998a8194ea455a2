// What a file was at one moment: which file the path named (device and inode, so that a file
// replaced by a rename counts as another), its size, its modification time and a digest of its
// bytes. Two stamps of the same path differ when anything wrote the file in between, whether it
// kept the size, set the time back or wrote the same bytes to a new file.
#pragma once
#include "platform/com/Types.h"

#include <cstdint>
#include <string>

namespace bn::win {

struct BN_COM_API FileStamp {
    bool exists = false;   // the path named a regular file
    bool readable = false; // and all of its bytes could be read for the digest
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;
    uint64_t digest = 0;

    // The stamp of `path` (UTF-8, links followed) now; a missing path gives a stamp that does not exist.
    static FileStamp of(const std::string& path);

    bool operator==(const FileStamp&) const = default;
};

} // namespace bn::win
