#include "standins/common/OutputFile.h"

#include "platform/com/Bstr.h"
#include "platform/ui/LinkOpen.h"
#include "platform/win/Folders.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bn::standins
{

namespace
{

// Room for " (NNNN)" and the extension within the 255 bytes a file name may have.
constexpr size_t kMaxNameBytes = 200;

std::string systemError(const std::string& what, int code)
{
    return what + ": " + std::strerror(code);
}

} // namespace

std::string fileNameOf(std::u16string_view title, std::string_view fallback)
{
    std::u16string name;
    for (char16_t c : title)
        name += (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') ? u'_' : c;
    const auto trimmed = [](char16_t c) { return c == u' ' || c == u'.' || c == u'\t'; };
    while (!name.empty() && trimmed(name.back()))
        name.pop_back();
    size_t start = 0;
    while (start < name.size() && trimmed(name[start]))
        ++start;
    name.erase(0, start);
    std::string utf8 = com::utf16ToUtf8(name);
    if (utf8.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        // Backs up over UTF-8 continuation bytes (10xxxxxx), so the cut falls before the first
        // byte of a character. utf8[cut] exists because the size is over kMaxNameBytes.
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8.resize(cut);
    }
    // A title such as " .. " trims to nothing and gets the fallback.
    return utf8.empty() ? std::string(fallback) : utf8;
}

fs::path reserveTemporary(const fs::path& folder, std::string& error)
{
    if (!bn::win::makeUserFolder(folder)) {
        error = systemError("the folder " + folder.string() + " cannot be made", errno);
        return {};
    }
    // mkstemp replaces the six X in place, so templ becomes the created path. Keeping it in the
    // same folder puts the later link or rename on one file system.
    std::string templ = (folder / ".document-XXXXXX").string();
    const int fd = mkstemp(templ.data());
    if (fd < 0) {
        error = systemError("no file can be made in " + folder.string(), errno);
        return {};
    }
    // mkstemp makes the file private; the finished document gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    return templ;
}

fs::path moveToFreeName(const fs::path& temporary, const fs::path& folder, const std::string& name,
                        std::string_view extension, std::string& error)
{
    // n = 1 is the bare name; after it come "name (2)" up to "name (9999)".
    for (int n = 1; n < 10000; ++n) {
        std::string file = name;
        if (n > 1) file += " (" + std::to_string(n) + ")";
        file += extension;
        const fs::path target = folder / file;
        // rename would replace a file of that name; a hard link is made only when the name is free.
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        // EPERM, ENOTSUP and EOPNOTSUPP mean the file system makes no hard links; any other error
        // ends the attempt.
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
            error = systemError("the document cannot be saved as " + target.string(), errno);
            ::unlink(temporary.c_str());
            return {};
        }
        // A file system without hard links: the name is taken with an exclusive create first.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = systemError("the document cannot be saved as " + target.string(), errno);
            ::unlink(temporary.c_str());
            return {};
        }
        ::close(fd);
        // rename replaces only the empty placeholder that the exclusive create reserved for this
        // name.
        if (::rename(temporary.c_str(), target.c_str()) == 0) return target;
        // On failure both the placeholder and the temporary are removed, so nothing is left
        // behind.
        error = systemError("the document cannot be saved as " + target.string(), errno);
        ::unlink(target.c_str());
        ::unlink(temporary.c_str());
        return {};
    }
    error = "every name for " + name + " in " + folder.string() + " is taken";
    ::unlink(temporary.c_str());
    return {};
}

std::string showDocument(const fs::path& file, std::string_view kind)
{
    // QFile::decodeName turns the path's local 8-bit bytes back into a QString.
    if (ui::openDocument(QFile::decodeName(file.string().c_str())) == ui::LinkResult::Opened) return {};
    std::string message = "The ";
    message.append(kind).append(" is saved as \"").append(file.string()).append("\".\n\nNo program on this computer can show ");
    // For example, "report.docx" with no viewer ends with "No program on this computer can show
    // .docx files."
    message += file.extension().empty() ? std::string("it") : file.extension().string() + " files";
    return message + ".";
}

} // namespace bn::standins
