// The per-user folder that attachments are copied into for viewing, shared by every instance of the
// program and every document, and the copies this process wrote there. The folder is the user's
// alone (0700), every copy too (0600); a copy is removed when its attachment goes (the map closes)
// and at the latest when the program ends. A copy is opened the way a hyperlink's document is:
// one that would run (a program, a script, a desktop entry, by name, content or link target) is not.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// <local application data>/Corvane/Brennic Pro/temp, made as far as it can be (CreatePathLevels).
std::filesystem::path GetAttachmentTempFolder();
// Walks the pieces of `relative` (cut at "\" and "/", empty pieces skipped) below `path`, creating
// missing folders, and stops at a piece that exists as a file. Returns the deepest folder that
// exists or was made.
std::filesystem::path CreatePathLevels(const std::filesystem::path& path, std::u16string_view relative);
// `name` when no file of that name is in `folder`, else "stem (2).ext", "stem (3).ext", ...; empty
// when no free name is found.
std::filesystem::path MakeUniqueName(const std::filesystem::path& folder, const std::filesystem::path& name);

// Marks `file` as a copy of this process, to be removed at the latest when the program ends.
void RememberTempCopy(const std::filesystem::path& file);
// Removes the copy `file` now (and forgets it).
void RemoveTempCopy(const std::filesystem::path& file);
// Whether `file` would run rather than be shown when handed to the desktop.
bool TempCopyWouldRun(const std::filesystem::path& file);
