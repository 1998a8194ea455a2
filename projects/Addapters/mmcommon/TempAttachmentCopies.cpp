/*
 * Makes empty files in this process's copies folder for attachments to be copied into, tracking
 * each so it can be removed later. Create names a file by a fresh GUID plus the extension;
 * CreateNamed keeps the given name inside a GUID-named subfolder of its own, which is removed
 * along with the file. Remove and RemoveAll delete only tracked copies, and SetTime stamps a
 * copy's times.
 */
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
    // A failed GUID, an unmade process folder or a name already taken each yield an empty path.
    if (FAILED(CoCreateGuid(&guid)))
        return {};
    const std::filesystem::path folder = ProcessCopiesFolder();
    if (folder.empty())
        return {};
    const std::filesystem::path copy =
        folder / (bn::com::utf16ToUtf8(bn::com::guidToString(guid)) + std::string(extension));
    if (!CreateEmpty(copy))
        return {};
    m_copies.push_back(copy);
    return copy;
}

bool TempAttachmentCopies::CreateEmpty(const std::filesystem::path& copy)
{
    // The attachment may be private: nobody else reads the copy, and nothing planted at its name is used.
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::filesystem::path TempAttachmentCopies::CreateNamed(std::string_view name)
{
    // The name is cut to 200 bytes and made one plain file name: slashes and NULs become
    // underscores, and an empty, "." or ".." name becomes "copy".
    std::string file(name.substr(0, 200));
    std::replace(file.begin(), file.end(), '/', '_');
    std::replace(file.begin(), file.end(), '\0', '_');
    if (file.empty() || file == "." || file == "..") file = "copy";
    GUID guid{};
    const std::filesystem::path base = ProcessCopiesFolder();
    if (base.empty() || FAILED(CoCreateGuid(&guid)))
        return {};
    const std::filesystem::path folder = base / bn::com::utf16ToUtf8(bn::com::guidToString(guid));
    if (::mkdir(folder.c_str(), 0700) != 0)
        return {};
    const std::filesystem::path copy = folder / file;
    if (!CreateEmpty(copy)) {
        ::rmdir(folder.c_str());
        return {};
    }
    m_copies.push_back(copy);
    m_folders.push_back(folder);
    return copy;
}

void TempAttachmentCopies::RemoveCopy(const std::filesystem::path& copy)
{
    std::error_code ec;
    std::filesystem::remove(copy, ec);
    // Only a copy made by CreateNamed has its parent in m_folders; a GUID-named copy shares the
    // process folder, which stays.
    const auto folder = std::find(m_folders.begin(), m_folders.end(), copy.parent_path());
    if (folder == m_folders.end())
        return;
    std::filesystem::remove_all(*folder, ec);
    m_folders.erase(folder);
}

void TempAttachmentCopies::Remove(const std::filesystem::path& copy)
{
    const auto it = std::find(m_copies.begin(), m_copies.end(), copy);
    if (it == m_copies.end())
        return;
    RemoveCopy(*it);
    m_copies.erase(it);
}

void TempAttachmentCopies::RemoveAll()
{
    for (const std::filesystem::path& copy : m_copies)
        RemoveCopy(copy);
    m_copies.clear();
}

void TempAttachmentCopies::SetTime(const std::filesystem::path& copy, DATE time)
{
    // Zero means no time; otherwise the local date becomes seconds plus nanoseconds since the
    // epoch, set as both access and modification time.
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
