// The exclusive lock every process holds while it reads, changes and writes back a hive of one
// registry folder: an flock on a lock file in that folder. Creates the folder when needed, so it
// is only taken for writes.
#pragma once
#include "platform/com/Types.h"

#include <string>

namespace bn::reg {

class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    // ERROR_SUCCESS, ERROR_ACCESS_DENIED when the folder cannot be made or written, or ERROR_WRITE_FAULT.
    LONG acquire(const std::string& folder);

private:
    int fd_ = -1;
};

// Maps an errno of a failed write to the registry's error code.
LONG writeError(int err);

} // namespace bn::reg
