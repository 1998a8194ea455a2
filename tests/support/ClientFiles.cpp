#include "support/ClientFiles.h"

#include "support/TempEnv.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace bn::test
{
namespace
{

using FileId = std::pair<dev_t, ino_t>;

bool idOf(const std::string& path, FileId& id)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

} // namespace

ClientFiles::ClientFiles()
{
    int fds[2];
    if (pipe(fds) != 0) return; // deliberately inheritable
    reader_ = fds[0];
    dup2(fds[1], kPipeFd);
    close(fds[1]);
    const std::string dir = makeTempDir("client");
    outFile_ = dir + "/out";
    errFile_ = dir + "/err";
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
    savedErr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
    const int out = open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
}

ClientFiles::~ClientFiles()
{
    restoreStreams();
    if (reader_ >= 0) close(reader_);
    close(kPipeFd);
}

void ClientFiles::restoreStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (savedOut_ >= 0) dup2(savedOut_, STDOUT_FILENO), close(std::exchange(savedOut_, -1));
    if (savedErr_ >= 0) dup2(savedErr_, STDERR_FILENO), close(std::exchange(savedErr_, -1));
}

std::string ClientFiles::target(pid_t pid, int fd)
{
    char link[4096];
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    return n < 0 ? std::string() : std::string(link, size_t(n));
}

std::string ClientFiles::heldBy(pid_t pid) const
{
    std::set<FileId> client;
    for (const std::string& path : {"/proc/self/fd/" + std::to_string(kPipeFd), outFile_, errFile_}) {
        FileId id;
        if (idOf(path, id)) client.insert(id);
    }
    std::string held;
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "cannot read " + folder + "\n";
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        FileId id;
        if (idOf(folder + "/" + entry->d_name, id) && client.count(id))
            held += std::string(entry->d_name) + " -> " + target(pid, std::stoi(entry->d_name)) + "\n";
    }
    closedir(dir);
    return held;
}

bool ClientFiles::pipeEndsWhenClosed()
{
    close(kPipeFd);
    pollfd p{reader_, POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return false;
    char byte;
    return read(reader_, &byte, 1) == 0;
}

std::string ClientFiles::clientErrors() const
{
    return readFile(errFile_);
}

} // namespace bn::test
