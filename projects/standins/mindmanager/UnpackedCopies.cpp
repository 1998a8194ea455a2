#include "standins/mindmanager/UnpackedCopies.h"

#include "platform/win/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bn::standins::mm
{

namespace
{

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

bool UnpackedCopies::make(Copy& copy)
{
    if (folder_.empty()) {
        std::string folder = (std::filesystem::temp_directory_path() / "bnmindmanager-unpacked-XXXXXX").string();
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
    struct stat st{};
    written = written && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(file.c_str());
        return false;
    }
    copy.file = std::move(file);
    copy.inode = st.st_ino;
    copy.size = st.st_size;
    copy.modified = st.st_mtim;
    return true;
}

bool UnpackedCopies::copyTo(const AttachmentBytes& bytes, int fd)
{
    const std::shared_ptr<const zip::StoredEntry>& entry = bytes.storedEntry();
    if (!entry || entry->info.uncompressedSize < kSmallest) return false;
    std::lock_guard<std::mutex> guard(lock_);
    dropGone();
    Copy& copy = copies_[entry.get()];
    if (copy.entry.expired()) copy = Copy{entry};
    if (++copy.saves < 2) return false;
    if (copy.file.empty() && !make(copy)) return false;
    const int from = ::open(copy.file.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    struct stat st{};
    // The file as it was made: anything else (changed by another program) is not copied.
    const bool same = ::fstat(from, &st) == 0 && st.st_ino == copy.inode && st.st_size == copy.size &&
                      st.st_mtim.tv_sec == copy.modified.tv_sec && st.st_mtim.tv_nsec == copy.modified.tv_nsec &&
                      uint64_t(st.st_size) == entry->info.uncompressedSize;
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    const bool copied = same && start >= 0 && copyFile(from, fd, st.st_size);
    ::close(from);
    // Nothing of a copy that broke off stays for the caller's own unpacking to follow.
    if (!copied && start >= 0 && (::ftruncate(fd, start) != 0 || ::lseek(fd, start, SEEK_SET) != start)) return false;
    return copied;
}

} // namespace bn::standins::mm
