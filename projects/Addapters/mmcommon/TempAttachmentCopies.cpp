#include "Addapters/mmcommon/TempAttachmentCopies.h"

#include "Addapters/mmcommon/ProcessCopiesFolder.h"
#include "platform/com/Bstr.h"
#include "platform/com/Date.h"
#include "platform/com/Guid.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

TempAttachmentCopies::TempAttachmentCopies()
{
    // Made with the adapter: the copies that ended processes left go at once.
    ProcessCopiesFolder();
}

std::filesystem::path TempAttachmentCopies::Create(std::string_view extension)
{
    GUID guid{};
    if (FAILED(CoCreateGuid(&guid)))
        return {};
    const std::filesystem::path folder = ProcessCopiesFolder();
    if (folder.empty())
        return {};
    const std::filesystem::path copy =
        folder / (bn::com::utf16ToUtf8(bn::com::guidToString(guid)) + std::string(extension));
    // The attachment may be private: nobody else reads the copy, and nothing planted at its name is used.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    ::close(fd);
    m_copies.push_back(copy);
    return copy;
}

void TempAttachmentCopies::Remove(const std::filesystem::path& copy)
{
    const auto it = std::find(m_copies.begin(), m_copies.end(), copy);
    if (it == m_copies.end())
        return;
    std::error_code ec;
    std::filesystem::remove(*it, ec);
    m_copies.erase(it);
}

void TempAttachmentCopies::RemoveAll()
{
    std::error_code ec;
    for (const std::filesystem::path& copy : m_copies)
        std::filesystem::remove(copy, ec);
    m_copies.clear();
}

void TempAttachmentCopies::SetTime(const std::filesystem::path& copy, DATE time)
{
    if (time == 0) return;
    const auto point = bn::com::timePointFromDate(time, bn::com::DateZone::Local);
    if (!point) return;
    using namespace std::chrono;
    const auto since = point->time_since_epoch();
    const auto whole = floor<seconds>(since);
    const timespec when{time_t(whole.count()), long(duration_cast<nanoseconds>(since - whole).count())};
    const timespec times[2] = {when, when};
    ::utimensat(AT_FDCWD, copy.c_str(), times, AT_SYMLINK_NOFOLLOW);
}
