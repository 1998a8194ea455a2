#include "common/OpenRefusal.h"

#include "common/FailureReason.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/com/Bstr.h"

std::u16string FileAccessProblem(std::u16string_view path)
{
    const std::string narrow = bn::com::utf16ToUtf8(path);
    struct stat st {};
    if (narrow.empty() || ::stat(narrow.c_str(), &st) != 0) {
        if (errno == EACCES) return u"You are not allowed to reach the folder that holds it.";
        return u"The file does not exist.";
    }
    if (S_ISDIR(st.st_mode)) return u"It is a folder, not a file.";
    if (!S_ISREG(st.st_mode)) return u"It is not a regular file.";
    // Opened without blocking, so that nothing waits here; the file is closed at once.
    const int fd = ::open(narrow.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return u"You are not allowed to read it.";
        return u"It cannot be read: " + bn::com::utf8ToUtf16(std::strerror(errno)) + u".";
    }
    ::close(fd);
    return {};
}

std::u16string OpenFailureReason(std::u16string_view readerReason, long hr)
{
    if (!readerReason.empty()) return std::u16string(readerReason);
    if (std::u16string words = FailureCodeWords(hr); !words.empty()) return words;
    return u"It could not be read as a document (" + FailureCodeText(hr) + u").";
}

std::u16string OpenRefusalMessage(std::u16string_view path, std::u16string_view reason)
{
    std::u16string text = u"Cannot open \u201C" + std::u16string(path) + u"\u201D.";
    if (!reason.empty()) text += u"\n\n" + std::u16string(reason);
    return text;
}
