#include "Addapters/mmcommon/WriteLog.h"

#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"
#include "platform/win/NamedMutex.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

// The named mutex orders writers across processes; a NamedMutex object is for one thread at a time.
std::mutex g_threadLock;

bn::win::NamedMutex& logMutex()
{
    static bn::win::NamedMutex mutex("{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}");
    return mutex;
}

std::string recordHead()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[81] = {};
    std::strftime(stamp, sizeof stamp, "%d-%m-%y %H:%M:%S", &local);
    char head[160];
    std::snprintf(head, sizeof head, "\n%s - th(0x%x) |", stamp, static_cast<unsigned>(gettid()));
    return head;
}

} // namespace

int WriteLog(std::u16string_view message)
{
    std::lock_guard<std::mutex> threadGuard(g_threadLock);
    bn::win::NamedMutexGuard guard(logMutex());

    // Never through a link planted at the log's place, and readable by this user only.
    const int fd = ::open(bn::win::logFilePath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        std::fputs("create log file error\n", stdout);
        return 1;
    }
    const std::string record = recordHead() + bn::com::utf16ToUtf8(message);
    std::fwrite(record.data(), 1, record.size(), stdout);
    std::fflush(stdout);
    bn::win::writeAll(fd, record.data(), record.size());
    ::close(fd);
    return 0;
}
