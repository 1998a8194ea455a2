// The folder of the copies this process makes of MindManager's attachments: one folder per process
// in the attachment temp folder ("copies-<pid>"), private to the user, holding a lock file that the
// process holds locked for as long as it runs. A process that ended without removing its copies
// (killed, crashed) leaves its folder unlocked; the next process removes such folders, so copies do
// not pile up over runs. The lock, not the process id, tells: an id may be used again.
#pragma once
#include <filesystem>

// This process's folder, made (and the ended processes' folders removed) at the first call; empty
// when it could not be made.
std::filesystem::path ProcessCopiesFolder();

// Removes each "copies-*" folder in `temp` whose lock no running process holds.
void RemoveCopiesOfEndedProcesses(const std::filesystem::path& temp);
