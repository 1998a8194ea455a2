#include "platform/win/NamedMutex.h"
#include "platform/win/Folders.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace bn::win {

namespace {

uint64_t fnv1a(std::string_view text)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool flockRetry(int fd, int op)
{
    while (flock(fd, op) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

std::filesystem::path NamedMutex::lockFilePath(std::string_view name)
{
    const std::filesystem::path dir = runtimeFolder();
    if (dir.empty())
        return {};
    std::string file;
    for (char c : name.substr(0, 40)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        file += plain ? c : '_';
    }
    char hex[16];
    auto [end, ec] = std::to_chars(hex, hex + sizeof hex, fnv1a(name), 16);
    (void)ec;
    file += '-';
    file.append(hex, end);
    file += ".lock";
    return dir / file;
}

NamedMutex::NamedMutex(std::string_view name)
{
    const std::filesystem::path path = lockFilePath(name);
    if (!path.empty())
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

NamedMutex::~NamedMutex()
{
    // Closing the file drops the lock too; the file stays, as another process may be waiting on it.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool NamedMutex::tryLock()
{
    if (m_fd < 0)
        return false;
    if (m_locked)
        return true;
    m_locked = flockRetry(m_fd, LOCK_EX | LOCK_NB);
    return m_locked;
}

bool NamedMutex::lock(std::chrono::milliseconds timeout)
{
    if (m_fd < 0)
        return false;
    if (m_locked)
        return true;
    if (timeout < std::chrono::milliseconds::zero()) {
        m_locked = flockRetry(m_fd, LOCK_EX);
        return m_locked;
    }
    // flock has no timeout: poll, starting fast and backing off to keep an idle wait cheap.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (flockRetry(m_fd, LOCK_EX | LOCK_NB)) {
            m_locked = true;
            return true;
        }
        if (errno != EWOULDBLOCK)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void NamedMutex::unlock()
{
    if (m_fd >= 0 && m_locked)
        flockRetry(m_fd, LOCK_UN);
    m_locked = false;
}

} // namespace bn::win
