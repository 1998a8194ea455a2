#include "platform/registry/FolderLock.h"

#include "platform/registry/Registry.h"
#include "platform/win/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace bn::reg {

LONG writeError(int err)
{
    return err == EACCES || err == EPERM || err == EROFS ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0) close(fd_); // closing the descriptor releases the flock
}

LONG FolderLock::acquire(const std::string& folder)
{
    if (!bn::win::makeUserFolder(folder)) return writeError(errno);
    const std::string path = folder + "/registry.lock";
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno == EACCES) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return writeError(errno);
    while (flock(fd_, LOCK_EX) != 0)
        if (errno != EINTR) return writeError(errno);
    return ERROR_SUCCESS;
}

} // namespace bn::reg
