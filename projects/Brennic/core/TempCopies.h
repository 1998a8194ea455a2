// The copies this process wrote into the attachment folder for viewing. Every copy is the user's
// alone (0600); a copy is removed when its attachment goes (the map closes) and at the latest when
// the program ends. A copy is opened the way a hyperlink's document is: one that would run (a
// program, a script, a desktop entry, by name, content or link target) is not.
#pragma once
#include <filesystem>

// Marks `file` as a copy of this process, to be removed at the latest when the program ends.
void RememberTempCopy(const std::filesystem::path& file);
// Removes the copy `file` now (and forgets it).
void RemoveTempCopy(const std::filesystem::path& file);
// Whether `file` would run rather than be shown when handed to the desktop.
bool TempCopyWouldRun(const std::filesystem::path& file);
