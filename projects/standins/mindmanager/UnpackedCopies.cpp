#include "standins/mindmanager/UnpackedCopies.h"

#include "platform/win/FileIo.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace bn::standins::mm
{

namespace
{

// A folder of copies is named for the process that made it: "bnmindmanager-unpacked-PID-XXXXXX".
constexpr std::string_view kFolderPrefix = "bnmindmanager-unpacked-";

// Copies all of `from` into `to` from their positions on, in the kernel where it can.
bool copyFile(int from, int to, off_t size)
{
    for (off_t left = size; left > 0;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(left), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) return false;
        // Not between these files: through a buffer.
        char buffer[64 * 1024];
        while (left > 0) {
            const ssize_t got = ::read(from, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || !win::writeAll(to, buffer, size_t(got))) return false;
            left -= got;
        }
    }
    return true;
}

} // namespace

UnpackedCopies& UnpackedCopies::instance()
{
    static UnpackedCopies copies;
    return copies;
}

UnpackedCopies::~UnpackedCopies()
{
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

void UnpackedCopies::dropGone()
{
    std::erase_if(copies_, [](const auto& entry) {
        if (!entry.second.entry.expired()) return false;
        if (!entry.second.file.empty()) ::unlink(entry.second.file.c_str());
        return true;
    });
}

void UnpackedCopies::removeLeftBehind(const std::filesystem::path& temp)
{
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kFolderPrefix)) continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + kFolderPrefix.size(), &end, 10);
        if (pid <= 0 || *end != '-' || pid == ::getpid()) continue;
        // Only this user's folders, and only once their process is gone (a pid of another user's
        // process answers EPERM: it stays).
        struct stat st{};
        if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removed;
        std::filesystem::remove_all(entry.path(), removed);
    }
}

bool UnpackedCopies::make(Copy& copy)
{
    if (folder_.empty()) {
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        if (ec) return false;
        removeLeftBehind(temp);
        std::string folder =
            (temp / (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(folder.data())) return false;
        folder_ = folder;
    }
    std::string file = folder_ + "/entryXXXXXX";
    const int fd = ::mkstemp(file.data());
    if (fd < 0) return false;
    const auto entry = copy.entry.lock();
    bool written = entry && AttachmentBytes::packed(entry).read([&](const uint8_t* data, size_t size) {
        return win::writeAll(fd, data, size);
    });
    // Flushed once here: the files linked to it later are then as a save leaves them. Read-only, as
    // they are: nothing is written into it through them.
    written = written && ::fsync(fd) == 0 && ::fchmod(fd, 0400) == 0;
    struct stat st{};
    written = written && ::fstat(fd, &st) == 0;
    // Dated a second back: a write through a link to it, however soon, dates it anew and shows.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 1;
    written = written && ::futimens(fd, times) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(file.c_str());
        return false;
    }
    copy.file = std::move(file);
    copy.inode = st.st_ino;
    copy.modified = times[1];
    return true;
}

bool UnpackedCopies::intact(Copy& copy, int fd, const zip::StoredEntry& entry)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_ino != copy.inode || uint64_t(st.st_size) != entry.info.uncompressedSize)
        return false;
    if (st.st_mtim.tv_sec == copy.modified.tv_sec && st.st_mtim.tv_nsec == copy.modified.tv_nsec) return true;
    // Dated anew (a client gave a saved file the attachment's date, or wrote into it): used while it
    // still holds the entry's bytes.
    std::vector<uint8_t> piece(size_t(1) << 20);
    uLong crc = crc32(0, nullptr, 0);
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        crc = crc32(crc, piece.data(), uInt(got));
    }
    if (uint32_t(crc) != entry.info.crc || ::lseek(fd, 0, SEEK_SET) != 0) return false;
    copy.modified = st.st_mtim;
    return true;
}

UnpackedCopies::Opened UnpackedCopies::open(const AttachmentBytes& bytes)
{
    const std::shared_ptr<const zip::StoredEntry>& entry = bytes.storedEntry();
    if (!entry || entry->info.uncompressedSize < kSmallest) return {};
    std::lock_guard<std::mutex> guard(lock_);
    dropGone();
    Copy& copy = copies_[entry.get()];
    if (copy.entry.expired()) {
        copy = Copy{};
        copy.entry = entry;
    }
    if (++copy.saves < 2) return {};
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (copy.file.empty() && !make(copy)) return {};
        const int fd = ::open(copy.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && intact(copy, fd, *entry)) return Opened(fd, copy.file);
        if (fd >= 0) ::close(fd);
        ::unlink(copy.file.c_str());
        copy.file.clear();
    }
    return {};
}

UnpackedCopies::Opened::~Opened()
{
    if (fd_ >= 0) ::close(fd_);
}

bool UnpackedCopies::Opened::copyTo(int to) const
{
    struct stat st{};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && copyFile(fd_, to, st.st_size);
}

} // namespace bn::standins::mm
