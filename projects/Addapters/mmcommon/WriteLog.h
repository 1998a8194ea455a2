// The diagnostic log of the MindManager adapters: the program's per-user log file, shared with other
// processes under the named mutex "{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}".
#pragma once
#include <string_view>

// The log file's size at most: a record that would take it further goes to a new file, and the full
// one is kept as "<log>.1" (replacing an older one).
constexpr long long WriteLogLimit = 4LL << 20;

// Appends one record, "\n<dd-mm-yy HH:MM:SS> - th(0x<thread id>) |<message>", to the log and to the
// standard error stream (never to the standard output, which is the loading program's). The message
// is written as it stands: topic texts, GUIDs and other outside text are never read as a format.
// Returns 0, or 1 when the log cannot be opened (the caller goes on).
int WriteLog(std::u16string_view message);
