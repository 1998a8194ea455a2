#include "platform/win/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace bn::win {

namespace {

// Repeats `step` (one read or write of `left` bytes from `done` on) until `size` bytes went through.
template <class Step> bool whole(size_t size, Step step)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

bool readAll(int fd, void* data, size_t size)
{
    char* bytes = static_cast<char*>(data);
    return whole(size, [&](size_t done, size_t left) { return ::read(fd, bytes + done, left); });
}

bool writeAll(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    return whole(size, [&](size_t done, size_t left) { return ::write(fd, bytes + done, left); });
}

} // namespace bn::win
