#include "platform/win/ChildDescriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace bn::win {

void closeOnExecFrom(int first)
{
    if (first < 0) first = 0;
    if (close_range(unsigned(first), ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    // Kernels before 5.11 lack the flag: every number below the descriptor limit, one by one.
    struct rlimit limit {};
    rlim_t end = rlim_t(1) << 20;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < end)
        end = limit.rlim_cur;
    for (int fd = first; rlim_t(fd) < end; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

} // namespace bn::win
