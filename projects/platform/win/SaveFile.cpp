#include "platform/win/SaveFile.h"

#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace bn::win {

namespace {

// Room the temporary name leaves for the target's name: a folder entry holds at most 255 bytes, and
// a target whose name is near that long must still be savable.
constexpr size_t kTargetNameInTemp = 200;
constexpr size_t kRandomDigits = 12;
constexpr char kTempSuffix[] = ".tmp";
// An extension longer than this is no type a program opens files by: the copy's name leaves it out.
constexpr size_t kMaxKeptExtension = 16;

// ".<name>." : what every temporary file of the target starts with; hidden in file lists.
std::string temporaryPrefix(const std::string& fileName) { return "." + fileName.substr(0, kTargetNameInTemp) + "."; }

std::string temporaryName(const std::string& fileName, std::mt19937_64& random)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = temporaryPrefix(fileName);
    uint64_t bits = random();
    for (size_t i = 0; i < kRandomDigits; ++i, bits >>= 4)
        name += digits[bits & 0xF];
    return name + kTempSuffix;
}

bool isTemporaryOf(const std::string& entry, const std::string& prefix)
{
    const size_t suffixLength = sizeof kTempSuffix - 1;
    if (entry.size() != prefix.size() + kRandomDigits + suffixLength || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffixLength, suffixLength, kTempSuffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < prefix.size() + kRandomDigits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Whether `path` still names the file open as `fd`.
bool stillNames(int fd, const std::string& path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

std::string folderOf(const fs::path& target)
{
    return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename is done, this only hurries it to the disk
        ::close(fd);
    }
}

void closeFd(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

void removeStaleTemporaries(const std::string& target)
{
    const fs::path targetPath(target);
    const std::string folder = folderOf(targetPath);
    const std::string prefix = temporaryPrefix(targetPath.filename().string());
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir))
        if (isTemporaryOf(entry->d_name, prefix)) candidates.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
    for (const std::string& path : candidates) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A live save holds its lock until its file is renamed or removed; only our own files go.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && stillNames(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

namespace {

// The target's absolute path with links resolved, and a hash of it: stable from run to run (FNV-1a),
// so a later run finds the copy of an earlier one.
std::pair<fs::path, std::string> resolvedWithHash(const std::string& target)
{
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec) resolved = fs::absolute(target, ec);
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : resolved.string()) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return {resolved, hex};
}

fs::path recoveryFolder() { return stateFolder() / "brennic" / "Recovery"; }

// Where copies were kept before they kept the target's extension last: <file name>.<hash>.
std::string earlierRecoveryCopyPath(const std::string& target)
{
    if (target.empty()) return {};
    const auto [resolved, hex] = resolvedWithHash(target);
    return (recoveryFolder() / (resolved.filename().string().substr(0, kTargetNameInTemp) + "." + hex)).string();
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The target is whole again: a copy an interrupted save of it left has nothing more to give.
void removeRecoveryCopies(const std::string& target)
{
    for (const std::string& copy : {recoveryCopyPath(target), earlierRecoveryCopyPath(target)})
        if (isRegularFile(copy)) ::unlink(copy.c_str());
}

} // namespace

std::string recoveryCopyPath(const std::string& target)
{
    if (target.empty()) return {};
    const auto [resolved, hex] = resolvedWithHash(target);
    // The hash goes before the extension, so that the copy opens as a file of the target's type.
    const std::string fileName = resolved.filename().string();
    std::string extension = resolved.extension().string(); // empty for none, and for ".name"
    if (extension.size() > kMaxKeptExtension) extension.clear();
    const std::string stem = fileName.substr(0, fileName.size() - extension.size()).substr(0, kTargetNameInTemp);
    return (recoveryFolder() / (stem + "." + hex + extension)).string();
}

std::string interruptedSaveNote(const std::string& target, std::string_view what)
{
    std::string copy = recoveryCopyPath(target);
    if (!isRegularFile(copy)) copy = earlierRecoveryCopyPath(target);
    if (!isRegularFile(copy)) return {};
    return "A save over it was interrupted; the " + std::string(what) +
           " as it was before that save is kept intact in \"" + copy + "\".";
}

SaveFile::~SaveFile() { discard(); }

int SaveFile::open(const std::string& path, mode_t newFileMode)
{
    discard();
    if (path.empty()) return EINVAL;
    std::string target = path;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec) return ENOENT;
        target = resolved.string();
    }
    const fs::path targetPath(target);
    if (!targetPath.has_filename()) return EISDIR;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) return EISDIR;
        if (!S_ISREG(existing.st_mode)) return EINVAL;
        // The test an in-place write would meet: a write-protected file is not replaced.
        targetFd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (targetFd_ < 0) return errno;
        ::fstat(targetFd_, &existing);
    }
    target_ = target;
    const std::string folder = folderOf(targetPath);
    const bool folderWritable = ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (folderWritable) removeStaleTemporaries(target);

    if (!exists) {
        const int rc = openTemporary(folder, nullptr, newFileMode);
        if (rc != 0) discard();
        return rc;
    }
    // A rename would cut the other links off the content they share.
    if (folderWritable && existing.st_nlink == 1 && openTemporary(folder, &existing, newFileMode) == 0) return 0;
    const int rc = openScratch();
    if (rc != 0) discard();
    return rc;
}

int SaveFile::openTemporary(const std::string& folder, const struct stat* existing, mode_t newFileMode)
{
    const std::string fileName = fs::path(target_).filename().string();
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + "/" + temporaryName(fileName, random);
        // Private until it looks like the file it replaces.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : newFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        // Another save's clean-up may have taken the fresh file for a stale one: it then holds the
        // lock or has removed the file, and the file is left to it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillNames(fd, path)) {
            ::close(fd);
            continue;
        }
        if (existing) {
            struct stat mine {};
            const bool sameOwners =
                ::fstat(fd, &mine) == 0 && mine.st_uid == existing->st_uid && mine.st_gid == existing->st_gid;
            // fchown drops set-id bits, so the mode comes after it.
            if ((!sameOwners && ::fchown(fd, existing->st_uid, existing->st_gid) != 0) ||
                ::fchmod(fd, existing->st_mode & 07777) != 0) {
                const int rc = errno;
                ::unlink(path.c_str());
                ::close(fd);
                return rc;
            }
        }
        fd_ = fd;
        tempPath_ = path;
        byRename_ = true;
        return 0;
    }
    return EEXIST;
}

int SaveFile::openScratch()
{
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) folder = "/tmp";
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::string path = (folder / "brennic-save-XXXXXX").string();
        fd_ = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd_ < 0) return errno;
        ::unlink(path.c_str());
    }
    byRename_ = false;
    return 0;
}

int SaveFile::keepOldContent(const std::string& copy)
{
    const fs::path folder = fs::path(copy).parent_path();
    makeUserFolder(folder);
    ::chmod(folder.c_str(), 0700); // documents of the user only
    const int from = ::open(target_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (from < 0) return errno;
    const int to = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0) {
        const int rc = errno;
        ::close(from);
        return rc;
    }
    std::vector<char> buffer(size_t(1) << 20);
    int rc = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) rc = errno;
        if (got <= 0) break;
        errno = 0;
        if (!writeAll(to, buffer.data(), size_t(got))) {
            rc = errno ? errno : EIO;
            break;
        }
    }
    if (rc == 0 && ::fsync(to) != 0) rc = errno;
    ::close(from);
    ::close(to);
    if (rc != 0) ::unlink(copy.c_str());
    return rc;
}

int SaveFile::copyOverTarget()
{
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) return errno;
    // Room first: when the disk cannot take the new content, the old one is still whole.
    if (size > 0 && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return errno;
    // The old content is overwritten piece by piece: until the last piece is down, a copy of it
    // is what a killed save leaves to recover from.
    // Where no copy can be kept (no state folder of this user's, or no room there), the save goes
    // ahead as before: refusing it would lose the new content instead.
    keepOldContent(recoveryCopyPath(target_));
    std::vector<char> buffer(size_t(1) << 20);
    for (off_t at = 0; at < size;) {
        const size_t piece = size_t(std::min<off_t>(size - at, off_t(buffer.size())));
        const ssize_t got = ::pread(fd_, buffer.data(), piece, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got < 0 ? errno : EIO;
        if (::lseek(targetFd_, at, SEEK_SET) < 0 || !writeAll(targetFd_, buffer.data(), size_t(got)))
            return errno ? errno : EIO;
        at += got;
    }
    if (::ftruncate(targetFd_, size) != 0 || ::fsync(targetFd_) != 0) return errno;
    removeRecoveryCopies(target_);
    return 0;
}

int SaveFile::commit()
{
    if (fd_ < 0) return EBADF;
    int rc = 0;
    if (byRename_) {
        // Renamed while still open and locked, so no other save's clean-up can take it meanwhile.
        if (::fsync(fd_) != 0 || ::rename(tempPath_.c_str(), target_.c_str()) != 0) {
            rc = errno;
        } else {
            syncFolder(folderOf(fs::path(target_)));
            removeRecoveryCopies(target_);
        }
        if (rc != 0) ::unlink(tempPath_.c_str());
        tempPath_.clear();
    } else {
        errno = 0;
        rc = copyOverTarget();
    }
    closeFd(fd_);
    closeFd(targetFd_);
    byRename_ = false;
    return rc;
}

void SaveFile::discard()
{
    if (fd_ >= 0 && byRename_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
    closeFd(fd_);
    closeFd(targetFd_);
    tempPath_.clear();
    byRename_ = false;
}

int SaveFile::write(const std::string& path, const void* data, size_t size, mode_t newFileMode)
{
    SaveFile file;
    if (const int rc = file.open(path, newFileMode)) return rc;
    errno = 0;
    if (!writeAll(file.fd(), data, size)) return errno ? errno : EIO;
    return file.commit();
}

int SaveFile::replaceByLink(const std::string& path, const std::string& from)
{
    struct stat target {}, source {};
    if (path.empty()) return EINVAL;
    if (::lstat(path.c_str(), &target) != 0 || ::stat(from.c_str(), &source) != 0) return errno;
    if (!S_ISREG(target.st_mode) || !S_ISREG(source.st_mode) || target.st_nlink != 1) return EINVAL;
    if (target.st_dev != source.st_dev) return EXDEV;
    if (target.st_uid != source.st_uid || target.st_gid != source.st_gid ||
        (target.st_mode & 07777 & ~mode_t(0222)) != (source.st_mode & 07777))
        return EPERM;
    const fs::path targetPath(path);
    const std::string folder = folderOf(targetPath);
    // The tests a save would meet: a write-protected file is not replaced, nor one in a folder that
    // may not be written.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 ||
        ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Named as a save's temporary file: one a killed process left goes with the next save.
        const std::string temporary = folder + "/" + temporaryName(targetPath.filename().string(), random);
        if (::link(from.c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            const int rc = errno;
            ::unlink(temporary.c_str());
            return rc;
        }
        syncFolder(folder);
        removeRecoveryCopies(path);
        return 0;
    }
    return EEXIST;
}

} // namespace bn::win
