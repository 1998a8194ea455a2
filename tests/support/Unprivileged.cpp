#include "support/Unprivileged.h"

#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bn::test {

namespace {

constexpr uid_t kNobody = 65534;

void handOver(const fs::path& folder)
{
    std::error_code ec;
    ::lchown(folder.c_str(), kNobody, kNobody);
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        ::lchown(entry.path().c_str(), kNobody, kNobody);
    // The user must be able to pass through the folders above (a test's temporary root is private).
    for (fs::path p = folder.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH)) ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH);
    }
}

} // namespace

std::string runUnprivileged(const std::vector<std::string>& folders, const std::function<std::string()>& check)
{
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(channel[0]);
        if (::geteuid() == 0) {
            for (const std::string& folder : folders)
                handOver(folder);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                const char failed[] = "cannot become an unprivileged user";
                (void)!::write(channel[1], failed, sizeof failed - 1);
                ::_exit(1);
            }
        }
        const std::string result = check();
        (void)!::write(channel[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        result.append(buffer, size_t(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "the check ended abnormally; " + result;
    return result;
}

} // namespace bn::test
