#include "Addapters/mmcommon/ProcessCopiesFolder.h"

#include "common/AttachmentTempFolder.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{

constexpr char kPrefix[] = "copies-";
constexpr char kLockName[] = "lock";

// Opens `folder`'s lock file, creating it when `create`; -1 when it cannot.
int OpenLock(const std::filesystem::path& folder, bool create)
{
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    return ::open((folder / kLockName).c_str(), flags, 0600);
}

// Whether a running process holds the lock of `folder`.
bool Held(const std::filesystem::path& folder)
{
    const int fd = OpenLock(folder, false);
    if (fd < 0) {
        // No lock file: the process ended between making its folder and its lock, or is doing so
        // now; a folder still young is left for it.
        std::error_code ec;
        const auto made = std::filesystem::last_write_time(folder, ec);
        return ec || std::filesystem::file_time_type::clock::now() - made < std::chrono::minutes(1);
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

void RemoveCopiesOfEndedProcesses(const std::filesystem::path& temp)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path folder = it->path();
        // Only real folders of this form: a link planted here is not followed.
        if (!folder.filename().string().starts_with(kPrefix) || !it->is_directory(ec) || it->is_symlink(ec)) continue;
        if (Held(folder)) continue;
        std::error_code removed;
        std::filesystem::remove_all(folder, removed);
    }
}

std::filesystem::path ProcessCopiesFolder()
{
    // One folder in each temp folder the process used (the data folder may be set anew, as tests do).
    // Function statics: made before the handler at exit is registered, so gone only after it ran.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::filesystem::path> folders;
    static pid_t madeFor = 0;
    static bool removedAtExit = false;
    const std::filesystem::path temp = GetAttachmentTempFolder();
    const std::lock_guard lock(mutex);
    if (madeFor != ::getpid()) {
        // A fork makes folders of its own; those it shares with its parent are the parent's.
        folders.clear();
        madeFor = ::getpid();
    }
    if (const auto found = folders.find(temp); found != folders.end()) return found->second;
    RemoveCopiesOfEndedProcesses(temp);
    std::filesystem::path own = temp / (kPrefix + std::to_string(::getpid()));
    // A folder of this id left by an ended process goes first: the id is used again.
    std::error_code ec;
    std::filesystem::remove_all(own, ec);
    // Held until the process ends: the descriptor is never closed.
    const int fd = ::mkdir(own.c_str(), 0700) == 0 ? OpenLock(own, true) : -1;
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        std::filesystem::remove_all(own, ec);
        own.clear();
    }
    if (!removedAtExit) {
        // A process that ends normally takes its folders with it.
        removedAtExit = true;
        std::atexit([] {
            const std::lock_guard lock(mutex);
            if (madeFor != ::getpid()) return;
            for (const auto& [base, made] : folders) {
                std::error_code gone;
                if (!made.empty()) std::filesystem::remove_all(made, gone);
            }
        });
    }
    folders.emplace(temp, own);
    return own;
}
