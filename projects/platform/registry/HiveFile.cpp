#include "platform/registry/HiveFile.h"

#include "platform/registry/FolderLock.h"
#include "platform/registry/HiveText.h"
#include "platform/win/SaveFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bn::reg {

namespace {

bool readAll(int fd, std::string& out)
{
    char buf[65536];
    while (true) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}

} // namespace

HiveFile::HiveFile(std::string rootName) : rootName_(std::move(rootName)) {}

std::string HiveFile::path() const { return folder_ + "/" + rootName_ + ".reg"; }

void HiveFile::setFolder(const std::string& folder)
{
    folder_ = folder;
    root_ = Node();
    loaded_ = false;
    damaged_ = false;
}

HiveFile::Identity HiveFile::identityOf(const struct stat& st)
{
    Identity id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

LONG HiveFile::refresh(bool force)
{
    const std::string file = path();
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return ERROR_ACCESS_DENIED;
        root_ = Node();
        loaded_ = true;
        damaged_ = false;
        identity_ = Identity();
        return ERROR_SUCCESS;
    }
    if (!force && loaded_ && identity_ == identityOf(st)) return ERROR_SUCCESS;
    if (!force && damaged_ && damagedIdentity_ == identityOf(st)) return ERROR_BADDB;

    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? refresh(force) : ERROR_ACCESS_DENIED;
    std::string text;
    const bool ok = fstat(fd, &st) == 0 && readAll(fd, text);
    close(fd);
    if (!ok) return ERROR_ACCESS_DENIED;

    const Identity id = identityOf(st);
    Node fresh;
    std::string error;
    loaded_ = false;
    if (!HiveText::parse(text, rootName_, fresh, error)) {
        if (!damaged_ || damagedIdentity_ != id)
            std::fprintf(stderr, "registry: %s is damaged (%s); it is left as it is and not used\n", file.c_str(),
                         error.c_str());
        damaged_ = true;
        damagedIdentity_ = id;
        return ERROR_BADDB;
    }
    damaged_ = false;
    root_ = std::move(fresh);
    identity_ = id;
    loaded_ = true;
    return ERROR_SUCCESS;
}

LONG HiveFile::save()
{
    const std::string file = path();
    const std::string text = HiveText::format(root_, rootName_);
    if (text.size() > kMaxHiveBytes && text.size() > size_t(identity_.size)) {
        loaded_ = false; // the tree holds a change the file does not
        std::fprintf(stderr, "registry: the change would make %s %zu bytes long, beyond the %zu a hive may hold; "
                             "it is refused\n", file.c_str(), text.size(), kMaxHiveBytes);
        return ERROR_REGISTRY_QUOTA_LIMIT;
    }
    // The hives hold the user's settings: a new one is private to the user.
    if (const int rc = bn::win::SaveFile::write(file, text.data(), text.size(), 0600)) {
        loaded_ = false; // the tree holds a change the file does not
        return writeError(rc);
    }
    // Under the folder lock nobody else writes the file, so its identity now is that of this content.
    struct stat st;
    if (stat(file.c_str(), &st) == 0) {
        identity_ = identityOf(st);
        loaded_ = true;
    } else {
        loaded_ = false;
    }
    return ERROR_SUCCESS;
}

} // namespace bn::reg
