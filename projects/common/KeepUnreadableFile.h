// Keeping a file the program could not read rather than writing over it: FILE.bad is the newest
// copy kept, then FILE.bad.1 up to the oldest; each breakage shifts them on and drops the oldest.
// The settings file and the list of maps watched for alarms keep their bad copies so.
#pragma once
#include <filesystem>

// Moves `file` aside as the newest of `copies` kept copies. An empty file holds nothing to keep and
// must not push a kept copy out: it is left where it is, as is a file gone meanwhile. Only a regular
// file is moved. `kept` receives the copy's path when one was made, else is cleared. False when the
// file could not be moved (nothing may then be written over it).
bool KeepUnreadableFile(const std::filesystem::path& file, int copies, std::filesystem::path* kept = nullptr);
