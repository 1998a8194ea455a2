#include "Addapters/mmcommon/UnsavedMapCopy.h"

#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Writes `bytes` into a new file of `folder`, at the first free name; the path, or empty.
std::filesystem::path WriteAtFreeName(const std::filesystem::path& folder, const std::string& stem,
                                      const std::string& bytes, mode_t mode)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return {};
    for (int n = 1; n <= 100; ++n) {
        const std::string suffix = n == 1 ? "" : " " + std::to_string(n);
        const std::filesystem::path target = folder / (stem + " (changes not saved" + suffix + ").mmap");
        // Created here or not at all: nothing that is there already is written over.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const bool written = bn::win::writeAll(fd, bytes.data(), bytes.size());
        const bool closed = ::close(fd) == 0;
        if (written && closed) return target;
        std::filesystem::remove(target, ec);
        return {};
    }
    return {};
}

} // namespace

std::filesystem::path SaveUnsavedMapCopy(const std::filesystem::path& copy, const std::filesystem::path& file)
{
    std::string bytes;
    {
        const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {};
        struct stat st{};
        const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          (bytes.resize(size_t(st.st_size)), bn::win::readAll(fd, bytes.data(), bytes.size()));
        ::close(fd);
        if (!read) return {};
    }
    mode_t mode = 0666;
    struct stat own{};
    if (!file.empty() && ::stat(file.c_str(), &own) == 0) mode = own.st_mode & 0666;
    std::string stem = copy.stem().string();
    if (stem.empty()) stem = "map";
    std::vector<std::filesystem::path> folders;
    if (!file.empty()) folders.push_back(file.parent_path());
    folders.push_back(bn::win::documentsFolder());
    for (const std::filesystem::path& folder : folders)
        if (std::filesystem::path saved = WriteAtFreeName(folder, stem, bytes, mode); !saved.empty()) return saved;
    return {};
}
