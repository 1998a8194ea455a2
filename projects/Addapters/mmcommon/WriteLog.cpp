#include "Addapters/mmcommon/WriteLog.h"

#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"
#include "platform/win/NamedMutex.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The named mutex orders writers across processes; a NamedMutex object is for one thread at a time.
std::mutex g_threadLock;

bn::win::NamedMutex& logMutex()
{
    static bn::win::NamedMutex mutex("{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}");
    return mutex;
}

// "<dd-mm-yy HH:MM:SS> - th(0x<id>) |": the time is formatted once a second, the thread's id once a
// thread, as an import writes many records a second.
std::string recordHead()
{
    thread_local const unsigned thread = static_cast<unsigned>(gettid());
    thread_local std::time_t stampedAt = -1;
    thread_local char stamp[81] = {};
    const std::time_t now = std::time(nullptr);
    if (now != stampedAt) {
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, "%d-%m-%y %H:%M:%S", &local);
        stampedAt = now;
    }
    char head[160];
    std::snprintf(head, sizeof head, "%s - th(0x%x) |", stamp, thread);
    return head;
}

// The log file, held open from one record to the next: opening, closing and finding its folder for
// every record cost more than writing it. Used under both locks. Another process may have moved the
// file aside or someone removed it meanwhile, so before each record the file at the log's path is
// checked to be the one held, and opened again when it is not.
class LogFile {
public:
    ~LogFile() { close(); }

    // Appends `record`; false when the log cannot be opened.
    bool write(const std::string& record)
    {
        struct stat atPath {};
        if (m_fd >= 0 && (::stat(m_path.c_str(), &atPath) != 0 || atPath.st_dev != m_dev || atPath.st_ino != m_ino))
            close();
        off_t size = atPath.st_size;
        if (m_fd < 0) {
            if (!open()) return false;
            size = m_size;
        }
        // Bounded as a desktop program's log is: a record that would take the file past the limit
        // goes to a new one, and the full file becomes the previous log (replacing the older one).
        if (size > 0 && size + off_t(record.size()) > off_t(WriteLogLimit)) {
            std::error_code ec;
            std::filesystem::rename(m_path, std::filesystem::path(m_path.string() + ".1"), ec);
            close();
            if (!open()) return false;
        }
        bn::win::writeAll(m_fd, record.data(), record.size());
        return true;
    }

private:
    bool open()
    {
        m_path = bn::win::logFilePath(); // also makes its folder, which may have gone with the file
        // Never through a link planted at the log's place, and readable by this user only.
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat held {};
        if (m_fd >= 0 && (::fstat(m_fd, &held) != 0 || !S_ISREG(held.st_mode))) close();
        if (m_fd < 0) return false;
        m_dev = held.st_dev;
        m_ino = held.st_ino;
        m_size = held.st_size;
        return true;
    }
    void close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

    std::filesystem::path m_path;
    int m_fd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    off_t m_size = 0;
};

LogFile& logFile()
{
    static LogFile file;
    return file;
}

// The records of the thread's batch, while one lives.
struct Batch {
    int depth = 0;
    std::string records;
};
thread_local Batch t_batch;
constexpr size_t kBatchLimit = 64 << 10;

// Writes one record, or a batch of them, to the file and the standard error stream.
int writeRecords(const std::string& record)
{
    std::lock_guard<std::mutex> threadGuard(g_threadLock);
    bn::win::NamedMutexGuard guard(logMutex());
    if (!logFile().write(record)) {
        static const char error[] = "create log file error\n";
        bn::win::writeAll(STDERR_FILENO, error, sizeof error - 1);
        return 1;
    }
    // The standard error stream, never the standard output: that belongs to the program that loaded
    // the adapter (a tool printing a document, an automation client).
    bn::win::writeAll(STDERR_FILENO, record.data(), record.size());
    return 0;
}

void flushBatch()
{
    if (t_batch.records.empty()) return;
    const std::string records = std::move(t_batch.records);
    t_batch.records.clear();
    writeRecords(records);
}

} // namespace

int WriteLog(std::u16string_view message)
{
    // Each record ends its line: what another writer puts on the same stream after it (an error of
    // the program that loaded the adapter) starts a line of its own.
    std::string record = recordHead() + bn::com::utf16ToUtf8(message) + '\n';
    if (t_batch.depth == 0) return writeRecords(record);
    t_batch.records += record;
    if (t_batch.records.size() >= kBatchLimit) flushBatch();
    return 0;
}

WriteLogBatch::WriteLogBatch()
{
    ++t_batch.depth;
}

WriteLogBatch::~WriteLogBatch()
{
    if (--t_batch.depth == 0) flushBatch();
}
