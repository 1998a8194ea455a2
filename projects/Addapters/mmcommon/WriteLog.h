// The diagnostic log of the MindManager adapters: the program's per-user log file, shared with other
// processes under the named mutex "{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}".
#pragma once
#include <string_view>

// The log file's size at most: a record that would take it further goes to a new file, and the full
// one is kept as "<log>.1" (replacing an older one).
constexpr long long WriteLogLimit = 4LL << 20;

// Appends one record, "<dd-mm-yy HH:MM:SS> - th(0x<thread id>) |<message>\n", to the log and to the
// standard error stream (never to the standard output, which is the loading program's). The message
// is written as it stands: topic texts, GUIDs and other outside text are never read as a format.
// Returns 0, or 1 when the log cannot be opened (the caller goes on).
int WriteLog(std::u16string_view message);

// While one lives on a thread, the records that thread writes are kept and written together when
// the last one ends (or when they fill 64 KiB), each as it would have been on its own, under the
// same lock: a whole-map write logs several records a topic, and the lock and the writes of each
// record alone would cost more than the records. WriteLog then answers 0; a log that cannot be
// opened is reported when they are written.
class WriteLogBatch
{
  public:
    WriteLogBatch();
    ~WriteLogBatch();
    WriteLogBatch(const WriteLogBatch&) = delete;
    WriteLogBatch& operator=(const WriteLogBatch&) = delete;
};
